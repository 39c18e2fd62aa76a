// The frame time at 1280x720 (vsync off) on the busiest of the sixty courses, the one with the most
// scenery and obstacles, with the autopilot driving it through the HUD: once per graphics preset
// from the same start, then at the preset auto settles on. Figures: frame-ms-p99-busiest (auto's
// pick), frame-ms-p99-busiest-PRESET and frame-ms-median-busiest-PRESET, game-memory-mb (high) and
// game-memory-mb-PRESET: the heap's peak (this file's counting allocator) plus the GPU memory the
// GL back end holds; also triangles and draw calls per frame, with and without the simple forms, and
// frame-cpu-ms-busiest-PRESET, the CPU time of all threads per frame (steadier than wall time on a
// shared machine). Last, the same drive on the null renderer for the game's own main-thread CPU per frame,
// cpu-frame-ms-busiest.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/GraphicsQuality.h"
#include "game/PrefKeys.h"
#include "game/SharedState.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "content/CourseData.h"
#include "dev/CoursePilot.h"
#include "content/CourseTable.h"
#include "scenes/FarScenery.h"
#include "scenes/Scenes.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

// The heap the game's own code holds: every C++ allocation, live bytes and their peak.
namespace {
std::atomic<long long> liveBytes{0}, peakBytes{0};
void Count(void* p) {
    if (!p) return;
    const long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}
void Uncount(void* p) {
    if (p) liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Count(p);
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    Count(p);
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
    Uncount(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;
using courier::GraphicsPreset;
using courier::GraphicsQuality;
// BENCH_FRAMES=N measures N frames after a warm-up of N (for an instruction-counting profiler,
// which is far slower than the driver it counts).
const int kFrames = std::getenv("BENCH_FRAMES") ? std::max(1, std::atoi(std::getenv("BENCH_FRAMES"))) : 900;
const int kWarmup = std::getenv("BENCH_FRAMES") ? kFrames : 120;
constexpr int kMaxAutoFrames = 3000;

// CPU milliseconds this thread has used.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// CPU time of every thread of the process (llvmpipe's rasteriser threads included), in ms: the
// frame's whole work, which a busy shared machine does not inflate the way it does wall time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Drive {
    std::vector<double> ms;
    double cpuMsPerFrame = 0;
    double trianglesPerFrame = 0, drawCallsPerFrame = 0;
    double gameMemoryMb = 0;
};

int g_vehicle = 0, g_level = 0;

// The level from its start, the autopilot at the wheel; `preset` null: auto, which measures the
// first frames and steps down until it holds 60 Hz, then the measured frames run at its pick.
Drive RunLevel(const GraphicsPreset* preset, GraphicsPreset* autoPick = nullptr) {
    // Every drive from the same start: no scene, fresh game values.
    engine::SceneManager::Reset();
    courier::RegisterScenes();
    courier::ResetSharedState();
    peakBytes.store(liveBytes.load());
    courier::PrefKeys::selectedcar.Set(g_vehicle);
    courier::menu::selectedLevel = g_level;
    courier::menu::selectedType = 1;
    if (preset) {
        engine::Render::SetQuality(GraphicsQuality::QualityOf(*preset));
    } else {
        engine::PlayerPrefs::DeleteKey(courier::PrefKeys::GraphicsAutoPreset.name);
        GraphicsQuality::Choose(GraphicsPreset::Auto);
    }
    Drive d;
    if (!engine::SceneManager::LoadSceneNow("gameplay")) return d;
    engine::FrameLoop::RunFrame(1.0f / 60);
    courier::CoursePilot::Board();
    auto timed = [] {
        const auto t0 = Clock::now();
        engine::FrameLoop::RunFrame(1.0f / 60);
        engine::Window::Swap();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    if (!preset) {
        // Auto measures on the wall clock as the game does; the bench's virtual frames feed it.
        for (int i = 0; i < kMaxAutoFrames && !courier::gameplay::isGameStopped; ++i) {
            GraphicsQuality::OnFrame(static_cast<float>(timed()), true);
            if (engine::PlayerPrefs::HasKey(courier::PrefKeys::GraphicsAutoPreset.name)) break;
        }
        if (autoPick) *autoPick = GraphicsQuality::Effective();
    }
    for (int i = 0; i < kWarmup; ++i) timed();
    long long gpuPeak = 0;
    const double cpu0 = ProcessCpuMs();
    for (int i = 0; i < kFrames && !courier::gameplay::isGameStopped; ++i) {
        d.ms.push_back(timed());
        d.trianglesPerFrame += static_cast<double>(engine::Render::triangles());
        d.drawCallsPerFrame += engine::Render::drawCalls();
        gpuPeak = std::max(gpuPeak, engine::Render::gpuBytes());
    }
    if (!d.ms.empty()) {
        d.cpuMsPerFrame = (ProcessCpuMs() - cpu0) / static_cast<double>(d.ms.size());
        d.trianglesPerFrame /= static_cast<double>(d.ms.size());
        d.drawCallsPerFrame /= static_cast<double>(d.ms.size());
    }
    d.gameMemoryMb = static_cast<double>(peakBytes.load() + gpuPeak) / (1024.0 * 1024.0);
    std::printf("  heap peak %.1f MB, GPU %.1f MB\n", static_cast<double>(peakBytes.load()) / (1024.0 * 1024.0),
                static_cast<double>(gpuPeak) / (1024.0 * 1024.0));
    return d;
}

// The course's start seen from a fixed camera after the same frames on the virtual clock, written
// as DIR/preset-NAME.png: the same picture from run to run, to compare a preset before and after
// a change to the renderer.
bool Shot(GraphicsPreset preset, const std::string& path) {
    engine::SceneManager::Reset();
    courier::RegisterScenes();
    courier::ResetSharedState();
    courier::PrefKeys::selectedcar.Set(g_vehicle);
    courier::menu::selectedLevel = g_level;
    courier::menu::selectedType = 1;
    engine::Render::SetQuality(GraphicsQuality::QualityOf(preset));
    if (!engine::SceneManager::LoadSceneNow("gameplay")) return false;
    for (int i = 0; i < 30; ++i) engine::FrameLoop::RunFrame(1.0f / 60);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    for (const auto& c : cam->gameObject().components())
        if (c.get() != cam) c->SetEnabled(false);
    cam->transform().SetPosition({0, 6, -12});
    cam->transform().SetEulerAngles({18, 0, 0});
    engine::FrameLoop::RunFrame(0.0f);
    engine::Image img;
    const bool ok = engine::Render::ReadPixels(img) && engine::WritePng(path, img);
    engine::Window::Swap();
    return ok;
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

    if (const char* q = std::getenv("BENCH_SAMPLES")) {
        engine::RenderQuality rq = engine::Render::quality();
        rq.samples = std::atoi(q);
        engine::Render::SetQuality(rq);
    }
    engine::Input::Install();
    engine::Physics::Install();
    engine::Tween::Install();
    courier::RegisterScenes();
    engine::PlayerPrefs::SetInt("GameControl", 0);
    g_vehicle = vehicle;
    g_level = level;
    std::printf("busiest course: vehicle %d level %d (%s), %zu pieces\n", vehicle, level + 1,
                table.CourseFile(vehicle, level).c_str(), most);

    // BENCH_SHOTS=DIR writes each preset's fixed-camera picture there and measures nothing.
    if (const char* dir = std::getenv("BENCH_SHOTS")) {
        bool ok = true;
        for (GraphicsPreset p : {GraphicsPreset::High, GraphicsPreset::Medium, GraphicsPreset::Low}) {
            const std::string path = std::string(dir) + "/preset-" + GraphicsQuality::Name(p) + ".png";
            const bool shot = Shot(p, path);
            std::printf("%s %s\n", shot ? "wrote" : "could not write", path.c_str());
            ok = ok && shot;
        }
        engine::SceneManager::Reset();
        engine::Render::Shutdown();
        engine::Window::Close();
        return ok ? 0 : 1;
    }
    // BENCH_ONLY=PRESET drives that preset alone (for a profiler), without the other drives' figures.
    const char* only = std::getenv("BENCH_ONLY");
    bool complete = true;
    auto report = [&](const char* what, const Drive& d) {
        std::printf("%s: %zu frames, %.0f triangles and %.1f draw calls per frame (every pass), %.1f ms of CPU per frame "
                    "(all threads)\n",
                    what, d.ms.size(), d.trianglesPerFrame, d.drawCallsPerFrame, d.cpuMsPerFrame);
        complete = complete && static_cast<int>(d.ms.size()) >= std::min(kFrames, 100);
    };
    GraphicsPreset onlyPreset = GraphicsPreset::Auto;
    if (only && !GraphicsQuality::Parse(only, onlyPreset)) {
        std::fprintf(stderr, "bench_levels: BENCH_ONLY=%s is not low, medium, high or auto\n", only);
        return 2;
    }
    if (!only) {
        // The high preset as it was drawn before the simple forms: every tile in full, full shadows.
        courier::FarScenery::simpleForms = false;
        const GraphicsPreset high = GraphicsPreset::High;
        const Drive before = RunLevel(&high);
        courier::FarScenery::simpleForms = true;
        report("high, without simple forms", before);
        bench::PrintFigure("frame-ms-p99-busiest-high-full-detail", Percentile(before.ms, 0.99), "ms");
        bench::PrintFigure("frame-cpu-ms-busiest-high-full-detail", before.cpuMsPerFrame, "ms");
    }
    for (GraphicsPreset p : {GraphicsPreset::High, GraphicsPreset::Medium, GraphicsPreset::Low}) {
        if (only && p != onlyPreset) continue;
        const Drive d = RunLevel(&p);
        const std::string name = GraphicsQuality::Name(p);
        report(name.c_str(), d);
        bench::PrintFigure("frame-ms-median-busiest-" + name, Percentile(d.ms, 0.5), "ms");
        bench::PrintFigure("frame-ms-p99-busiest-" + name, Percentile(d.ms, 0.99), "ms");
        bench::PrintFigure("game-memory-mb-" + name, d.gameMemoryMb, "MB");
        bench::PrintFigure("frame-cpu-ms-busiest-" + name, d.cpuMsPerFrame, "ms");
        if (p == GraphicsPreset::High) bench::PrintFigure("game-memory-mb", d.gameMemoryMb, "MB");
    }
    if (!only || onlyPreset == GraphicsPreset::Auto) {
        GraphicsPreset pick = GraphicsPreset::High;
        const Drive autoDrive = RunLevel(nullptr, &pick);
        report((std::string("auto (settled on ") + GraphicsQuality::Name(pick) + ")").c_str(), autoDrive);
        bench::PrintFigure("frame-ms-median-busiest", Percentile(autoDrive.ms, 0.5), "ms");
        bench::PrintFigure("frame-ms-p99-busiest", Percentile(autoDrive.ms, 0.99), "ms");
    }
    if (only) {
        engine::SceneManager::Reset();
        engine::Render::Shutdown();
        engine::Window::Close();
        return complete ? 0 : 1;
    }

    engine::SceneManager::Reset();
    engine::Render::Shutdown();
    engine::Window::Close();

    // The game's own main-thread CPU per frame with the GPU's work left out: the same drive on the
    // null renderer, which still gets every camera's draw list and the GUI pass (llvmpipe would run
    // its vertex work on this thread and hide the game's cost). Shadow casters are not gathered for
    // it, as no shadow is drawn.
    engine::Render::Install(engine::RenderBackendKind::Null);
    courier::RegisterScenes();
    courier::ResetSharedState();
    courier::PrefKeys::selectedcar.Set(g_vehicle);
    courier::menu::selectedLevel = g_level;
    courier::menu::selectedType = 1;
    std::vector<double> cpu;
    if (engine::SceneManager::LoadSceneNow("gameplay")) {
        engine::FrameLoop::RunFrame(1.0f / 60);
        courier::CoursePilot::Board();
        for (int i = 0; i < kWarmup; ++i) engine::FrameLoop::RunFrame(1.0f / 60);
        for (int i = 0; i < kFrames && !courier::gameplay::isGameStopped; ++i) {
            const double t0 = ThreadCpuMs();
            engine::FrameLoop::RunFrame(1.0f / 60);
            cpu.push_back(ThreadCpuMs() - t0);
        }
    }
    double total = 0;
    for (double c : cpu) total += c;
    std::printf("main-thread CPU per frame on the null renderer: median %.3f ms, p99 %.3f ms over %zu frames\n",
                Percentile(cpu, 0.5), Percentile(cpu, 0.99), cpu.size());
    bench::PrintFigure("cpu-frame-ms-busiest", cpu.empty() ? -1 : total / static_cast<double>(cpu.size()), "ms");
    engine::SceneManager::Reset();
    engine::Render::Shutdown();
    return complete && cpu.size() >= 100 ? 0 : 1;
}
