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

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::PlayerPrefs::Close();  // an empty store in memory
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        engine::PlayerPrefs::Close();
    }
};
