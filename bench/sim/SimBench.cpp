// One minute of game time in "testdrive" (3,600 frames of 1/60 s, 3,000 physics steps), headless,
// the throttle held and the test pilot on the steering buttons: how many times faster than real time.
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/SharedState.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "scenes/CourseInfo.h"
#include "scenes/CoursePilot.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGameSeconds = kFrames * static_cast<double>(kFrame);

// A fresh headless engine with the course loaded and the pilot aboard.
void StartRun() {
    engine::SceneManager::Reset();
    engine::FrameLoop::ClearHooks();
    engine::Time::Reset();
    engine::Log::ClearHistory();
    courier::ResetSharedState();
    engine::Input::Reset();
    engine::Input::Install();
    engine::Physics::Shutdown();
    engine::Physics::Install();
    engine::Tween::Shutdown();
    engine::Tween::Install();
    courier::RegisterScenes();
    engine::SceneManager::LoadSceneNow("testdrive");
    engine::GameObject* van = engine::GameObject::Find("Player0");
    auto* hud = engine::GameObject::Find("controlsUI")->GetComponent<courier::controls>();
    auto course = engine::FindObjectOfType<courier::CourseInfo>()->geometry;
    engine::GameObject::Create("Pilot")->AddComponent<courier::CoursePilot>(course, hud, &van->transform());
    // Reaching the finish line would end the level and freeze the game under its popup; the
    // minute drives on, lap after lap.
    if (engine::GameObject* tape = engine::GameObject::FindWithTag("finishline")) tape->SetTag("Untagged");
    // The physics world builds its shapes (the ground's and road's trees) now, as part of loading.
    engine::Physics::SyncTransforms();
}

std::vector<double> g_seconds;  // wall seconds of each simulated minute
long g_steps = 0;
bool g_stopped = false;

void BM_TestdriveMinute(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartRun();
        const long steps0 = engine::FrameLoop::fixedStepCount();
        state.ResumeTiming();
        engine::FrameLoop::RunFrames(kFrames, kFrame);
        state.PauseTiming();
        g_steps = engine::FrameLoop::fixedStepCount() - steps0;
        g_stopped = courier::gameplay::isGameStopped;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TestdriveMinute)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5);

class Collecting : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                g_seconds.push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_seconds.empty()) {
        std::fprintf(stderr, "bench_sim: the benchmark did not run\n");
        return 1;
    }
    if (g_steps != 3000) {
        std::fprintf(stderr, "bench_sim: a simulated minute took %ld physics steps, not 3000\n", g_steps);
        return 1;
    }
    if (g_stopped) {
        std::fprintf(stderr, "bench_sim: the level ended during the minute\n");
        return 1;
    }
    std::printf("physics steps per minute: %ld\n", g_steps);
    std::sort(g_seconds.begin(), g_seconds.end());
    const double median = g_seconds[g_seconds.size() / 2];
    bench::PrintFigure("testdrive-sim-minute", median * 1e3, "ms");
    bench::PrintFigure("testdrive-sim-speed", kGameSeconds / median, "x");
    return 0;
}
