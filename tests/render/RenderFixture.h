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

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

namespace courier::test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { testsupport::TearDownEngine(); }
};

}  // namespace courier::test
