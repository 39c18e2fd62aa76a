// Shared set-up for render tests: a clean scene, frame loop, log and render settings.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

namespace courier::test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Render::Shutdown();
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::Time::Reset();
        engine::Log::ClearHistory();
        engine::RenderSettings::Reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    void TearDown() override {
        engine::Render::Shutdown();
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::RenderSettings::Reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
};

}  // namespace courier::test
