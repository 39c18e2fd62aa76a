// A clean engine and input state for each device test, with frames on the virtual clock.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::Time::Reset();
        engine::Log::ClearHistory();
        engine::Application::ResetQuit();
        engine::Input::Reset();
        engine::PlayerPrefs::Close();  // an empty store in memory
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    void TearDown() override {
        engine::SceneManager::Reset();
        engine::FrameLoop::ClearHooks();
        engine::Input::Reset();
        engine::PlayerPrefs::Close();
    }
};
