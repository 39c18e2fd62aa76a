// A clean engine with a keyframe director in the scene, hand-set clocks for driving keyframes
// directly, and a probe keyframe that writes what happens to it into a journal.
#pragma once

#include "animate/Animate.h"
#include "animate/IAnimateKeyFrame.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAsset.h"

#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A sprite with two events: 0 is three frames at 10 per second, once; 1 is two at 10 per second, looping.
inline std::shared_ptr<courier::AnimationAsset> TwoEvents() {
    auto a = std::make_shared<courier::AnimationAsset>();
    a->Materials.push_back(engine::Material::Create("Unlit/Transparent"));
    auto frames = [](int n) {
        std::vector<courier::Animation2DFrame> list(static_cast<std::size_t>(n));
        for (courier::Animation2DFrame& f : list) {
            f.uvRect = engine::Rect(0, 0, 1, 1);
            f.ptRect = engine::Rect(-1, -1, 2, 2);
        }
        return list;
    };
    a->Events.emplace_back(10.0f, courier::AnimationFlags::EVENT_ONCE, frames(3));
    a->Events.emplace_back(10.0f, courier::AnimationFlags::EVENT_LOOP, frames(2));
    a->name = "two events";
    return a;
}

inline courier::Animation2D* SpritePlayer(const char* name = "sprite") {
    return courier::Animation2D::AddTo(*engine::GameObject::Create(name), TwoEvents());
}

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        courier::Animate::StopSequence = false;
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        courier::Animate::StopSequence = false;
    }

    // A director on its own object, started (as after its first frame).
    courier::Animate* MakeDirector() {
        director = engine::GameObject::Create("Animate")->AddComponent<courier::Animate>();
        engine::FrameLoop::RunFrames(1);
        return director;
    }

    // Frames of the virtual clock, 1/60 s each.
    static void Frames(int n) { engine::FrameLoop::RunFrames(n); }

    // For keyframes driven by hand: the frame delta and the game clock they read.
    static void SetDelta(float dt) { engine::Time::state().deltaTime = dt; }
    static void SetClock(float t) { engine::Time::state().time = t; }

    engine::Transform* MakeTransform(const char* name = "o") { return &engine::GameObject::Create(name)->transform(); }

    // The director's Finished events, as they come.
    void RecordFinished() {
        director->Finished += courier::AnimateEventHandler::From([this](int id) { finished.push_back(id); });
    }

    courier::Animate* director = nullptr;
    std::vector<int> finished;
};

// Runs a given number of updates (or for ever with -1), writing "name.Start", "name.Update",
// "name.Stop" into a journal. `equalTo` decides IsEqual (by default: another probe of the same key).
class Probe final : public courier::IAnimateKeyFrame {
public:
    Probe(std::vector<std::string>* journal, std::string name, int id, int updates = -1, int key = -1)
        : journal_(journal), name_(std::move(name)), id_(id), updates_(updates), key_(key) {}

    void Start() override {
        Log("Start");
        done_ = 0;
    }
    void Stop() override { Log("Stop"); }
    bool Update() override {
        Log("Update");
        if (onUpdate) onUpdate();
        ++done_;
        return updates_ < 0 || done_ < updates_;
    }
    bool IsEqual(const courier::IAnimateKeyFrame& obj) const override {
        const auto* p = courier::AsKind<Probe>(obj);
        return p && key_ >= 0 && p->key_ == key_;
    }
    int GetId() const override { return id_; }

    std::function<void()> onUpdate;
    int updatesDone() const { return done_; }

private:
    void Log(const char* what) {
        if (journal_) journal_->push_back(name_ + "." + what);
    }
    std::vector<std::string>* journal_;
    std::string name_;
    int id_;
    int updates_;
    int key_;
    int done_ = 0;
};
