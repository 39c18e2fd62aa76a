// The sprite container's walk over 1,000 playing players, one frame change on a quad, and what an
// active fade adds to a frame under a real window (Xvfb + llvmpipe here).
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "effects/FadeEffects.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAssetLoader.h"
#include "sprite/AnimationContainer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using courier::Animation2D;
using courier::AnimationAssetLoader;
using courier::AnimationContainer;
using courier::AnimationFlags;

namespace {

void Clean() {
    Log::SetEcho(false);
    SceneManager::Reset();
    Time::Reset();
}

// 1,000 players on the shipped sprites, looping, a third of them interpolated, at different phases.
void BM_ContainerTick1000(benchmark::State& state) {
    Clean();  // the renderer's frame hooks stay for the window benchmarks
    const std::shared_ptr<const courier::AnimationAsset> assets[] = {
        AnimationAssetLoader::Load("sprites/finish-flag.json"), AnimationAssetLoader::Load("sprites/sparkle.json"),
        AnimationAssetLoader::Load("sprites/courier-van.json")};
    for (const auto& a : assets)
        if (!a) {
            state.SkipWithError("the shipped sprites did not load");
            return;
        }
    auto* container = GameObject::Create("AnimationContainer")->AddComponent<AnimationContainer>();
    container->AllowInterpolations = true;
    for (int i = 0; i < 1000; ++i) {
        Animation2D* p = Animation2D::AddTo(*GameObject::Create("sprite"), assets[i % 3]);
        p->Interpolate = i % 3 == 0;
        p->Play(0, i % 8, 1.0f / 12, AnimationFlags::EVENT_LOOP);
    }
    Time::state().deltaTime = 1.0f / 60;
    for (int i = 0; i < 120; ++i) container->Update();  // every buffer at its size
    for (auto _ : state) container->Update();
    state.counters["players"] = static_cast<double>(container->AnimationList().size());
    Clean();
}
BENCHMARK(BM_ContainerTick1000)->Unit(benchmark::kMicrosecond);

// Showing the next frame: material, winding, placement, four vertices and texture points to the mesh.
void BM_FrameChange(benchmark::State& state) {
    Clean();
    auto asset = AnimationAssetLoader::Load("sprites/courier-van.json");
    if (!asset) {
        state.SkipWithError("the van did not load");
        return;
    }
    Animation2D* p = Animation2D::AddTo(*GameObject::Create("van"), asset);
    int frame = 0;
    for (auto _ : state) {
        p->SetFrame(frame, false);
        frame = (frame + 1) & 7;
        benchmark::DoNotOptimize(p->quadVertices());
    }
    Clean();
}
BENCHMARK(BM_FrameChange)->Unit(benchmark::kNanosecond);

// Whole frames under the window, with and without a fade held half dark. The GUI pass is timed on
// its own by hooks around it; with `synced` each frame is also read back, which waits for the
// rasteriser, so the overlay's fill shows in the frame time too.
std::map<std::string, std::vector<double>> guiPassSeconds;
void WindowFrames(benchmark::State& state, bool fade, bool synced) {
    Clean();
    GameObject* camObject = GameObject::Create("cam");
    camObject->transform().SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 36;
    cam->clearFlags = CameraClearFlags::SolidColor;
    Animation2D* flag = Animation2D::AddTo(*GameObject::Create("flag"), AnimationAssetLoader::Load("sprites/finish-flag.json"));
    flag->Play(0);
    if (fade) {
        auto* f = GameObject::Create("fade")->AddComponent<courier::FadeEffects>();
        FrameLoop::RunFrame(1.0f / 60);
        f->FadeSpeed = 0;  // stays half dark: the overlay is drawn every frame
        f->FadeOut();
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin;
    std::vector<double> gui;
    bool timing = false;
    const int first = FrameLoop::AddHook(FramePhase::GUI, [&] { begin = Clock::now(); }, -2000000);
    const int last = FrameLoop::AddHook(FramePhase::GUI, [&] {
        if (timing) gui.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    }, 2000000);
    Image img;
    for (int i = 0; i < 30; ++i) {
        FrameLoop::RunFrame(1.0f / 60);
        if (synced) Render::ReadPixels(img);
        Window::Swap();
    }
    timing = true;
    for (auto _ : state) {
        FrameLoop::RunFrame(1.0f / 60);
        if (synced) Render::ReadPixels(img);
        Window::Swap();
    }
    FrameLoop::RemoveHook(first);
    FrameLoop::RemoveHook(last);
    guiPassSeconds[fade ? "with" : "without"].push_back(bench::Median(gui));
    Clean();
}
void BM_WindowFrameWithoutFade(benchmark::State& state) { WindowFrames(state, false, false); }
void BM_WindowFrameWithFade(benchmark::State& state) { WindowFrames(state, true, false); }
void BM_SyncedFrameWithoutFade(benchmark::State& state) { WindowFrames(state, false, true); }
void BM_SyncedFrameWithFade(benchmark::State& state) { WindowFrames(state, true, true); }

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    const bool window = Window::Open(o) && Render::Install(RenderBackendKind::GL);
    if (window) {
        // Alternating rounds, so drifts of the machine fall on both alike.
        for (int round = 0; round < 5; ++round) {
            benchmark::RegisterBenchmark("BM_WindowFrameWithoutFade", BM_WindowFrameWithoutFade)
                ->Iterations(300)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_WindowFrameWithFade", BM_WindowFrameWithFade)
                ->Iterations(300)
                ->Unit(benchmark::kMicrosecond);
        }
        for (int round = 0; round < 3; ++round) {
            benchmark::RegisterBenchmark("BM_SyncedFrameWithoutFade", BM_SyncedFrameWithoutFade)
                ->Iterations(100)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_SyncedFrameWithFade", BM_SyncedFrameWithFade)
                ->Iterations(100)
                ->Unit(benchmark::kMicrosecond);
        }
    } else {
        std::fprintf(stderr, "bench_sprite: no window or GL (run under xvfb-run); fade-frame-us is not measured\n");
    }
    auto times = bench::RunAndCollect(argc, argv);
    if (times.empty()) return 1;
    int missing = 0;
    const auto figure = [&](const char* bench, const char* name, const char* unit, double scale) {
        auto it = times.find(bench);
        if (it == times.end()) {
            ++missing;
            return;
        }
        bench::PrintFigure(name, it->second.front() * scale, unit);
    };
    figure("BM_ContainerTick1000", "sprite-tick-us-1000", "us", 1e6);
    figure("BM_FrameChange", "sprite-frame-ns", "ns", 1e9);
    if (window) {
        // The GUI pass's own time, from the rounds of plain frames; the read-back rounds add the fill.
        const double with = bench::Median(guiPassSeconds["with"]), without = bench::Median(guiPassSeconds["without"]);
        std::printf("GUI pass median: %.1f us with the fade, %.1f us without\n", with * 1e6, without * 1e6);
        const double syncedWith = bench::Median(times["BM_SyncedFrameWithFade"]);
        const double syncedWithout = bench::Median(times["BM_SyncedFrameWithoutFade"]);
        std::printf("read-back frame median: %.1f us with the fade, %.1f us without\n", syncedWith * 1e6,
                    syncedWithout * 1e6);
        // What the fade adds to the GUI pass: its OnGUI, the overlay's command and its draw call.
        bench::PrintFigure("fade-frame-us", (with - without) * 1e6, "us");
        bench::PrintFigure("fade-fill-us", (syncedWith - syncedWithout) * 1e6, "us");
        Render::Shutdown();
        Window::Close();
    }
    return missing || !window || bench::FailedRuns() ? 1 : 0;
}
