// The frame time at 1280x720 (vsync off) on the busiest of the sixty courses, the one with the most
// scenery and obstacles, with the autopilot driving it through the HUD. Figures:
// frame-ms-p99-busiest and frame-ms-median-busiest; then the same drive on the null renderer for the
// game's own main-thread CPU per frame, cpu-frame-ms-busiest.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/PrefKeys.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "content/CourseData.h"
#include "dev/CoursePilot.h"
#include "content/CourseTable.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmup = 120;
constexpr int kFrames = 900;

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// CPU milliseconds this thread has used.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main() {
    const bench::BenchEngine benchEngine;
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    if (!engine::Window::Open(o) || !engine::Render::Install(engine::RenderBackendKind::GL)) {
        std::fprintf(stderr, "bench_levels: no window or GL (run under xvfb-run)\n");
        return 2;
    }
    // The busiest course: the most pieces of scenery and obstacles to draw.
    const courier::CourseTable table = courier::CourseTable::Load(engine::AssetPath("courses/levels.json"));
    int vehicle = 0, level = 0;
    std::size_t most = 0;
    for (int v = 0; v < courier::CourseTable::kVehicles; ++v)
        for (int l = 0; l < courier::CourseTable::kLevels; ++l) {
            const courier::CourseLayout c = courier::LoadCourse(engine::AssetPath("courses/" + table.CourseFile(v, l)));
            const std::size_t n = c.scenery.size() + c.obstacles.size();
            if (n > most) most = n, vehicle = v, level = l;
        }

    engine::Input::Install();
    engine::Physics::Install();
    engine::Tween::Install();
    courier::RegisterScenes();
    engine::PlayerPrefs::SetInt("GameControl", 0);
    courier::PrefKeys::selectedcar.Set(vehicle);
    courier::menu::selectedLevel = level;
    courier::menu::selectedType = 1;
    if (!engine::SceneManager::LoadSceneNow("gameplay")) return 1;
    engine::FrameLoop::RunFrame(1.0f / 60);
    courier::CoursePilot::Board();
    for (int i = 0; i < kWarmup; ++i) {
        engine::FrameLoop::RunFrame(1.0f / 60);
        engine::Window::Swap();
    }
    std::vector<double> ms;
    for (int i = 0; i < kFrames && !courier::gameplay::isGameStopped; ++i) {
        const auto t0 = Clock::now();
        engine::FrameLoop::RunFrame(1.0f / 60);
        engine::Window::Swap();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    long triangles = 0;
    int renderers = 0;
    for (engine::Renderer* r : engine::Renderer::All()) {
        auto* mr = dynamic_cast<engine::MeshRenderer*>(r);
        if (!mr || !mr->isActiveAndEnabled() || !mr->drawnMesh()) continue;
        ++renderers;
        triangles += static_cast<long>(mr->drawnMesh()->triangles().size() / 3);
        if (std::getenv("BENCH_LEVELS_SHAPES"))
            std::printf("  %s %zu\n", mr->gameObject().name().c_str(), mr->drawnMesh()->triangles().size() / 3);
    }
    std::printf("busiest course: vehicle %d level %d (%s), %zu pieces, %d mesh renderers, %ld triangles; %zu frames, "
                "%d draw calls\n",
                vehicle, level + 1, table.CourseFile(vehicle, level).c_str(), most, renderers, triangles, ms.size(),
                engine::Render::drawCalls());
    bench::PrintFigure("frame-ms-median-busiest", Percentile(ms, 0.5), "ms");
    bench::PrintFigure("frame-ms-p99-busiest", Percentile(ms, 0.99), "ms");
    engine::SceneManager::Reset();
    engine::Render::Shutdown();
    engine::Window::Close();

    // The game's own main-thread CPU per frame, the GPU's work left out: the same drive on the null
    // renderer, which still gets every camera's draw list and the GUI pass (llvmpipe would run its
    // vertex work on this thread and hide the game's cost).
    engine::Render::Install(engine::RenderBackendKind::Null);
    courier::gameplay::isGameStopped = false;
    if (!engine::SceneManager::LoadSceneNow("gameplay")) return 1;
    engine::FrameLoop::RunFrame(1.0f / 60);
    courier::CoursePilot::Board();
    for (int i = 0; i < kWarmup; ++i) engine::FrameLoop::RunFrame(1.0f / 60);
    std::vector<double> cpu;
    for (int i = 0; i < kFrames && !courier::gameplay::isGameStopped; ++i) {
        const double t0 = ThreadCpuMs();
        engine::FrameLoop::RunFrame(1.0f / 60);
        cpu.push_back(ThreadCpuMs() - t0);
    }
    double total = 0;
    for (double c : cpu) total += c;
    std::printf("main-thread CPU per frame on the null renderer: median %.3f ms, p99 %.3f ms over %zu frames\n",
                Percentile(cpu, 0.5), Percentile(cpu, 0.99), cpu.size());
    bench::PrintFigure("cpu-frame-ms-busiest", cpu.empty() ? -1 : total / static_cast<double>(cpu.size()), "ms");
    engine::SceneManager::Reset();
    engine::Render::Shutdown();
    return ms.size() < 100 || cpu.size() < 100 ? 1 : 0;
}
