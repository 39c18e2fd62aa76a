// Loading "gameplay": the scene's build, Awake and the first frame (the HUD's layout, the chosen
// course built from its shared art), headless. Figures: gameplay-load-ms (from another screen,
// a different level each time), gameplay-reload-ms (the same level again, as "btnReset" does) and
// gameplay-first-load-ms (the run's very first load, which reads and rasterises everything once).
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/FreshStart.h"
#include "game/menu.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

double g_firstLoadMs = 0.0;

void Start() {
    courier::StartFresh({[] { engine::Log::SetEcho(false); }, engine::Input::Install, engine::Physics::Install,
                         engine::Tween::Install});
    courier::RegisterScenes();
    engine::PlayerPrefs::Close();  // a store in memory
    engine::PlayerPrefs::SetInt("GameControl", 2);
}

// The load and its first frame, as the player waits for them.
void LoadGameplay() {
    engine::SceneManager::LoadSceneNow("gameplay");
    engine::FrameLoop::RunFrames(1);
}

void BM_GameplayLoad(benchmark::State& state) {
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneManager::LoadSceneNow("placeholder");
        courier::menu::selectedLevel = level;
        level = (level + 1) % 20;
        state.ResumeTiming();
        LoadGameplay();
    }
}
BENCHMARK(BM_GameplayLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);

void BM_GameplayReload(benchmark::State& state) {
    courier::menu::selectedLevel = 3;
    LoadGameplay();
    for (auto _ : state) LoadGameplay();
}
BENCHMARK(BM_GameplayReload)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    Start();
    const auto t0 = std::chrono::steady_clock::now();
    LoadGameplay();
    g_firstLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Every course file once, so the timed loads find their art made, as a player's later loads do.
    for (int l = 0; l < 20; ++l) {
        courier::menu::selectedLevel = l;
        LoadGameplay();
    }
    auto times = bench::RunAndCollect(argc, argv);
    if (times["BM_GameplayLoad"].empty() || times["BM_GameplayReload"].empty()) {
        std::fprintf(stderr, "bench_scene: the benchmarks did not run\n");
        return 1;
    }
    bench::PrintFigure("gameplay-first-load-ms", g_firstLoadMs, "ms");
    bench::PrintFigure("gameplay-load-ms", bench::Median(times["BM_GameplayLoad"]) * 1e3, "ms");
    bench::PrintFigure("gameplay-reload-ms", bench::Median(times["BM_GameplayReload"]) * 1e3, "ms");
    engine::SceneManager::Reset();
    return 0;
}
