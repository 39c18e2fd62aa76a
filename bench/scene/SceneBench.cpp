// Loading "gameplay": the scene's build, Awake and the first frame (the HUD's layout, the chosen
// course built from its shared art), headless. Figures: gameplay-load-ms (from another screen,
// a different level each time), gameplay-reload-ms (the same level again, as "btnReset" does) and
// gameplay-first-load-ms (the run's very first load, which reads and rasterises everything once).
// The same for the splash, the main menu and the selection screen: NAME-load-ms (from another
// screen, its art made once already) and NAME-first-load-ms (the run's first, in the game's order).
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
#include <string>
#include <vector>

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

// The menus' screens, each loaded from another screen with its first frame.
constexpr const char* kScreens[] = {"splash", "menu", "carselection"};

void LoadScreen(const char* name) {
    engine::SceneManager::LoadSceneNow(name);
    engine::FrameLoop::RunFrames(1);
}

void BM_ScreenLoad(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneManager::LoadSceneNow("placeholder");
        state.ResumeTiming();
        LoadScreen(name);
    }
}
BENCHMARK_CAPTURE(BM_ScreenLoad, splash, "splash")->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK_CAPTURE(BM_ScreenLoad, menu, "menu")->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK_CAPTURE(BM_ScreenLoad, carselection, "carselection")->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    Start();
    // Each menu screen's first load in the order the game makes them: the splash, then (once the
    // splash has faded in, drawing the menu's art meanwhile) the menu, then the selection screen.
    double screenFirstMs[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto s0 = std::chrono::steady_clock::now();
        LoadScreen(kScreens[i]);
        screenFirstMs[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
        if (i == 0) engine::FrameLoop::RunFrames(150);
    }
    engine::SceneManager::LoadSceneNow("placeholder");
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
    for (int i = 0; i < 3; ++i) {
        const std::string name = kScreens[i];
        const std::vector<double>& runs = times["BM_ScreenLoad/" + name];
        if (runs.empty()) {
            std::fprintf(stderr, "bench_scene: the %s benchmark did not run\n", kScreens[i]);
            return 1;
        }
        bench::PrintFigure(name + "-first-load-ms", screenFirstMs[i], "ms");
        bench::PrintFigure(name + "-load-ms", bench::Median(runs) * 1e3, "ms");
    }
    engine::SceneManager::Reset();
    return bench::FailedRuns() ? 1 : 0;
}
