// A clean engine with the tween phase installed, and a component that records completion calls.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine({engine::Tween::Install}); }
    void TearDown() override { testsupport::TearDownEngine(); }

    // Frames of 1/60 s until `seconds` of unscaled time have passed.
    static void RunSeconds(float seconds) { engine::FrameLoop::RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static engine::TweenArgs Linear(float duration) {
        engine::TweenArgs a;
        a.duration = duration;
        a.ease = engine::TweenEase::Linear;
        return a;
    }
};

// Registers "OnDone", which records its argument (an int, or -1 without one) in `calls` or in `out`.
class Listener : public engine::Component {
public:
    explicit Listener(std::vector<int>* out = nullptr) {
        RegisterOperation("OnDone", [this, out](const std::any& arg) {
            (out ? *out : calls).push_back(arg.has_value() ? std::any_cast<int>(arg) : -1);
        });
    }
    std::vector<int> calls;
};
