// Shared set-up for sprite tests: a clean engine, small in-memory assets, and a journal of a player's events.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAsset.h"
#include "sprite/AnimationAssetLoader.h"
#include "sprite/AnimationContainer.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace courier::test {

// A frame whose object position (FramePos - Correct) is (x, y): a 2 x 2 quad showing the whole sheet.
inline Animation2DFrame FrameAt(float x, float y, FrameFlags winding = FrameFlags::WindingCW, int material = 0) {
    Animation2DFrame f;
    f.Flags = winding;
    f.FramePos = {x, y};
    f.uvRect = engine::Rect(0, 0, 1, 1);
    f.ptRect = engine::Rect(-1, -1, 2, 0);  // P (-1, -1), Q (1, -1)
    f.MaterialIndex = material;
    return f;
}

// `frames` frames at x = 0, 1, 2, ...
inline Animation2DEvent Event(int frames, float fps, AnimationFlags flags = AnimationFlags::EVENT_ONCE) {
    std::vector<Animation2DFrame> list;
    for (int i = 0; i < frames; ++i) list.push_back(FrameAt(static_cast<float>(i), 0));
    return Animation2DEvent(fps, flags, std::move(list));
}

inline std::shared_ptr<AnimationAsset> Asset(std::vector<Animation2DEvent> events, int materials = 1) {
    auto a = std::make_shared<AnimationAsset>();
    for (int i = 0; i < materials; ++i) {
        a->Materials.push_back(engine::Material::Create("Unlit/Transparent"));
        a->Materials.back()->name = "sheet" + std::to_string(i);
    }
    a->Events = std::move(events);
    a->name = "test asset";
    return a;
}

// What a player raised, in order: "start", "frame N", "finish".
struct Journal {
    std::vector<std::string> lines;
    void Watch(Animation2D& a) {
        a.Started += Animation2DEventHandler::From([this](Animation2D&) { lines.push_back("start"); });
        a.FrameChanged += Animation2DEventHandler::From(
            [this](Animation2D& p) { lines.push_back("frame " + std::to_string(p.CurrentFrame)); });
        a.Finished += Animation2DEventHandler::From([this](Animation2D&) { lines.push_back("finish"); });
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        AnimationAssetLoader::ClearCache();
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        engine::Application::SetDevelopmentBuild(false);
        engine::Application::SetEditor(false);
    }
    // A sprite object with a player on `asset`.
    static Animation2D* Player(std::shared_ptr<const AnimationAsset> asset, const char* name = "sprite") {
        return Animation2D::AddTo(*engine::GameObject::Create(name), std::move(asset));
    }
    // Frames of the virtual clock, `seconds` long each.
    static void Run(int frames, float seconds = 0.05f) { engine::FrameLoop::RunFrames(frames, seconds); }
};

}  // namespace courier::test
