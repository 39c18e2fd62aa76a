// One minute of game time in "testdrive" (3,600 frames of 1/60 s, 3,000 physics steps), headless,
// the throttle held and the test pilot on the steering buttons: how many times faster than real time.
// And levels of "gameplay" from start to finish line, driven by the autopilot through the HUD's
// touch buttons (the scene load not counted): game time over wall time, for the van's first level
// (gameplay-sim-speed) and the busiest of the sixty courses (busiest-sim-speed).
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetPath.h"
#include "engine/tween/Tween.h"
#include "game/FreshStart.h"
#include "game/PrefKeys.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "engine/store/PlayerPrefs.h"
#include "content/CourseData.h"
#include "content/CourseInfo.h"
#include "content/CourseTable.h"
#include "dev/CoursePilot.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGameSeconds = kFrames * static_cast<double>(kFrame);

// A fresh headless engine with the course loaded and the pilot aboard.
void StartRun() {
    courier::StartFresh({bench::BenchEngine::Quiet, engine::Input::Install, engine::Physics::Install,
                         engine::Tween::Install});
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

// A level of "gameplay" in buttons mode: the autopilot's fingers on the pedals and arrows.
void StartLevel(int vehicle, int level) {
    courier::StartFresh({bench::BenchEngine::Quiet, engine::Input::Install, engine::Physics::Install,
                         engine::Tween::Install});
    courier::RegisterScenes();
    engine::PlayerPrefs::Close();  // a store in memory
    engine::PlayerPrefs::SetInt("GameControl", 0);
    courier::PrefKeys::selectedcar.Set(vehicle);
    courier::menu::selectedLevel = level;
    courier::menu::selectedType = 1;
    engine::SceneManager::LoadSceneNow("gameplay");
    engine::Physics::SyncTransforms();  // the shapes' trees built now, as part of loading
    engine::FrameLoop::RunFrames(2, kFrame);
    courier::CoursePilot::Board();
}

struct LevelRun {
    int vehicle = 0, level = 0;
    double gameSeconds = 0.0;
    bool cleared = false;
};

void DriveLevel(benchmark::State& state, LevelRun* run) {
    for (auto _ : state) {
        state.PauseTiming();
        StartLevel(run->vehicle, run->level);
        state.ResumeTiming();
        int frames = 0;
        while (!courier::gameplay::isGameStopped && frames < 60 * 240) {
            engine::FrameLoop::RunFrames(1, kFrame);
            ++frames;
        }
        state.PauseTiming();
        run->gameSeconds = frames * static_cast<double>(kFrame);
        run->cleared = courier::gameplay::isGameStopped;
        state.ResumeTiming();
    }
}

// Level 1 of the van (a straight).
LevelRun g_level;
// The busiest of the sixty courses, as bench_levels picks it: the most scenery and obstacles.
LevelRun g_busiest;

void FindBusiest(LevelRun& run) {
    const courier::CourseTable table = courier::CourseTable::Load(engine::AssetPath("courses/levels.json"));
    std::size_t most = 0;
    for (int v = 0; v < courier::CourseTable::kVehicles; ++v)
        for (int l = 0; l < courier::CourseTable::kLevels; ++l) {
            const courier::CourseLayout c = courier::LoadCourse(engine::AssetPath("courses/" + table.CourseFile(v, l)));
            const std::size_t n = c.scenery.size() + c.obstacles.size();
            if (n > most) most = n, run.vehicle = v, run.level = l;
        }
}

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    FindBusiest(g_busiest);
    // BENCH_SIM_ONCE=1: each benchmark runs once, for an instruction count under callgrind.
    const bool once = std::getenv("BENCH_SIM_ONCE") != nullptr;
    auto shape = [once](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
        if (once) b->Iterations(1)->Repetitions(1);
        else b->Repetitions(5)->MinTime(0.5);
    };
    shape(benchmark::RegisterBenchmark("BM_TestdriveMinute", BM_TestdriveMinute));
    shape(benchmark::RegisterBenchmark("BM_GameplayLevel", DriveLevel, &g_level));
    shape(benchmark::RegisterBenchmark("BM_BusiestLevel", DriveLevel, &g_busiest));
    auto times = bench::RunAndCollect(argc, argv);
    const auto& minute = times["BM_TestdriveMinute"];
    const auto& level = times["BM_GameplayLevel"];
    const auto& busiest = times["BM_BusiestLevel"];
    if (minute.empty() && level.empty() && busiest.empty()) {
        std::fprintf(stderr, "bench_sim: the benchmark did not run\n");
        return 1;
    }
    int status = 0;
    if (!minute.empty()) {
        if (g_steps != 3000) {
            std::fprintf(stderr, "bench_sim: a simulated minute took %ld physics steps, not 3000\n", g_steps);
            return 1;
        }
        if (g_stopped) {
            std::fprintf(stderr, "bench_sim: the level ended during the minute\n");
            return 1;
        }
        std::printf("physics steps per minute: %ld\n", g_steps);
        const double median = bench::Median(minute);
        bench::PrintFigure("testdrive-sim-minute", median * 1e3, "ms");
        bench::PrintFigure("testdrive-sim-speed", kGameSeconds / median, "x");
    }
    if (!level.empty()) {
        if (!g_level.cleared) {
            std::fprintf(stderr, "bench_sim: the autopilot did not clear the gameplay level\n");
            status = 1;
        }
        std::printf("gameplay level: %.2f s of game time\n", g_level.gameSeconds);
        bench::PrintFigure("gameplay-sim-speed", g_level.gameSeconds / bench::Median(level), "x");
    }
    if (!busiest.empty()) {
        if (!g_busiest.cleared) {
            std::fprintf(stderr, "bench_sim: the autopilot did not clear the busiest level\n");
            status = 1;
        }
        std::printf("busiest level: vehicle %d level %d, %.2f s of game time\n", g_busiest.vehicle, g_busiest.level + 1,
                    g_busiest.gameSeconds);
        bench::PrintFigure("busiest-sim-speed", g_busiest.gameSeconds / bench::Median(busiest), "x");
    }
    return status || bench::FailedRuns() ? 1 : 0;
}
