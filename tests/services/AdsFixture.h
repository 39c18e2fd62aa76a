// A clean engine with the simulated ad networks installed, input from the scripted feed, and
// frames on the virtual clock.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/device/Input.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/Ads.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::Input::Reset();
        engine::Input::Install();
        engine::Ads::Reset();
        engine::Ads::Install();
    }
    void TearDown() override {
        feed_.reset();
        engine::Ads::Reset();
        testsupport::TearDownEngine();
        engine::Input::Reset();
    }

    // Every network filling (or not) after `delay` seconds.
    static void Networks(bool fill, float delay = 0.5f) {
        engine::AdsConfig c;
        for (auto& n : c.networks) n = engine::AdNetSettings{true, fill, delay};
        engine::Ads::Configure(c);
    }

    static void Seconds(float s) { engine::FrameLoop::RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Runs a script through the feed from the next frame on; the frames are the caller's to run.
    void Script(const std::string& text) {
        feed_ = std::make_unique<engine::ScriptedFeed>();
        std::string error;
        ASSERT_TRUE(feed_->LoadText(text, "test", error)) << error;
        feed_->Install();
    }

    // A finger down and up at the middle of the overlay's close button, as the player taps it.
    void TapCloseButton() {
        const engine::Rect r = engine::AdOverlay::closeButtonRect();
        const float x = r.x + r.width / 2, y = static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2);
        Script("touch-down 3 " + std::to_string(x) + " " + std::to_string(y) + "\nwait-frames 1\ntouch-up 3\n");
        engine::FrameLoop::RunFrames(4);
    }

    std::unique_ptr<engine::ScriptedFeed> feed_;
};
