// The touch tracker's cost per frame: 4 fingers down over 40 registered targets, physics path on.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

constexpr int kTargets = 40;
constexpr int kFingers = 4;

struct Counter {
    long events = 0;
    void On(courier::ObserverTouch&) { ++events; }
};

// A 10 x 4 grid of 100 px buttons, each a registered box and a box collider at its own depth;
// a camera where one world unit is one pixel. Returns the event counter the buttons feed.
courier::DragObserver* BuildScreen(Counter& counter) {
    Engine::Start({bench::BenchEngine::Quiet, Physics::Install});
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 360;
    auto* tracker = GameObject::Create("DragObserver")->AddComponent<courier::DragObserver>();
    tracker->Cam = cam;
    tracker->UsePhysics = true;
    for (int i = 0; i < kTargets; ++i) {
        GameObject* go = GameObject::Create("btn" + std::to_string(i));
        const float x = 40.0f + 120.0f * static_cast<float>(i % 10) + 50 - 640;
        const float y = 60.0f + 150.0f * static_cast<float>(i / 10) + 50 - 360;
        go->transform().SetPosition({x, y, static_cast<float>(i % 7)});
        go->AddComponent<BoxCollider>(Vector3(0), Vector3(100, 100, 1));
        auto* t = go->AddComponent<courier::ObserverCollider>(Vector3(100, 100, 0), Vector3(0));
        t->TouchDown += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->BeginMove += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->Moving += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->TouchUp += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
    }
    FrameLoop::RunFrames(2);
    // Four fingers down on four buttons.
    Input::BeginFrame();
    for (int f = 0; f < kFingers; ++f) Input::FeedTouchDown(f, {90.0f + 120 * f, 110.0f + 150 * f});
    FrameLoop::RunFrame(1.0f / 60);
    return tracker;
}

void TearDown() { Engine::Start({bench::BenchEngine::Quiet}); }

// Fingers held still: every one is still hit-tested each frame.
void BM_TouchFrameHeld(benchmark::State& state) {
    Counter counter;
    courier::DragObserver* tracker = BuildScreen(counter);
    for (auto _ : state) {
        Input::BeginFrame();
        FrameLoop::RunFrame(1.0f / 60);
    }
    benchmark::DoNotOptimize(tracker->GetFirstTouch());
    TearDown();
}
BENCHMARK(BM_TouchFrameHeld);

// Fingers moving every frame: a hit test and a Moving event per finger.
void BM_TouchFrameMoving(benchmark::State& state) {
    Counter counter;
    courier::DragObserver* tracker = BuildScreen(counter);
    int step = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        step = (step + 1) % 40;
        for (int f = 0; f < kFingers; ++f)
            Input::FeedTouchMove(f, {90.0f + 120 * f + static_cast<float>(step), 110.0f + 150 * f});
        FrameLoop::RunFrame(1.0f / 60);
    }
    if (counter.events < state.iterations()) state.SkipWithError("the fingers raised no events");
    benchmark::DoNotOptimize(tracker->GetFirstTouch());
    TearDown();
}
BENCHMARK(BM_TouchFrameMoving);

// An empty scene's frame, to see what the tracker adds.
void BM_EmptyFrame(benchmark::State& state) {
    Engine::Start({bench::BenchEngine::Quiet, Physics::Install});
    FrameLoop::RunFrames(2);
    for (auto _ : state) {
        Input::BeginFrame();
        FrameLoop::RunFrame(1.0f / 60);
    }
    TearDown();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    return bench::RunWithFigures(argc, argv,
                                 {{"BM_TouchFrameMoving", "touch-frame-us", "us"},
                                  {"BM_TouchFrameHeld", "touch-frame-held-us", "us"},
                                  {"BM_EmptyFrame", "empty-frame-us", "us"}});
}
