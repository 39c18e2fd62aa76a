// The frame time at 1280x720 (vsync off) on the busiest of the sixty courses, the one with the most
// scenery and obstacles, with the autopilot driving it through the HUD: once per graphics preset
// from the same start, then at the preset auto settles on. Figures: frame-ms-p99-busiest (auto's
// pick), frame-ms-p99-busiest-PRESET and frame-ms-median-busiest-PRESET, game-memory-mb (high) and
// game-memory-mb-PRESET: the heap (this file's counting allocator) plus the GPU memory the GL back
// end holds, at the moment their sum peaks, from the level's load on; also triangles and draw calls
// per frame, with and without the simple forms, and frame-cpu-ms-busiest-PRESET, the CPU time of all threads per frame (steadier than wall time on a
// shared machine). Last, the same drive on the null renderer for the game's own main-thread CPU per frame,
// cpu-frame-ms-busiest. BENCH_TRACE=FILE writes each measured frame of a drive (the last drive's,
// with BENCH_ONLY the one preset's) to FILE.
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

#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ctime>
#include <new>
#include <string>
#include <thread>
#include <vector>

// The heap the game's own code holds: every C++ allocation (Bullet's go through operator new too),
// live bytes and their peak.
namespace {
std::atomic<long long> liveBytes{0}, peakBytes{0};

// The game's memory at its peak: the heap and the GPU at the same moment. The heap peaks while a
// level loads (its meshes built, not yet uploaded) and the GPU once it is drawn (the meshes there,
// their CPU copies let go), so the two peaks summed count the same bytes twice. On the main thread,
// which makes every GPU resource, each heap change reads the GPU's tally as it stands (no allocation,
// no GL call), and each frame's end does too.
std::atomic<bool> g_gpuTallied{false};
std::thread::id g_mainThread;
struct Joint {
    long long heap = 0;
    engine::GpuMemory gpu;
    long long total() const { return heap + gpu.total(); }
};
Joint g_jointPeak;  // main thread only

void SampleJoint(long long heap) {
    if (!g_gpuTallied.load(std::memory_order_relaxed) || std::this_thread::get_id() != g_mainThread) return;
    const engine::GpuMemory gpu = engine::Render::gpuMemory();
    if (heap + gpu.total() > g_jointPeak.total()) g_jointPeak = {heap, gpu};
}

// The GL driver (llvmpipe's LLVM, Mesa) allocates through the same operator new from its own code,
// compiling shaders on the first draws; that memory is the driver's, which no phone's game holds.
// Blocks are told apart by the code that asked for them: the return address's loaded object.
// The table of objects' code ranges is filled without allocating (dl_iterate_phdr), again whenever
// an address falls outside it (a library loaded later, as the driver is when the window opens).
struct CodeRange {
    std::uintptr_t begin, end;
    bool driver;
};
constexpr int kMaxRanges = 1024;
CodeRange g_ranges[kMaxRanges];
std::atomic<int> g_rangeCount{0};
std::mutex g_rangeMutex;

bool IsDriverObject(const char* name) {
    for (const char* part : {"libLLVM", "libgallium", "_dri.so", "libGLX_mesa", "libEGL_mesa", "libglapi"})
        if (std::strstr(name, part)) return true;
    return false;
}

int AddRanges(dl_phdr_info* info, std::size_t, void*) {
    int count = g_rangeCount.load(std::memory_order_relaxed);
    for (int i = 0; i < info->dlpi_phnum && count < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const std::uintptr_t b = info->dlpi_addr + ph.p_vaddr;
        g_ranges[count++] = {b, b + ph.p_memsz, info->dlpi_name && IsDriverObject(info->dlpi_name)};
    }
    g_rangeCount.store(count, std::memory_order_release);
    return 0;
}

const CodeRange* FindRange(std::uintptr_t a) {
    const int n = g_rangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (a >= g_ranges[i].begin && a < g_ranges[i].end) return &g_ranges[i];
    return nullptr;
}

bool FromDriver(const void* caller) {
    const auto a = reinterpret_cast<std::uintptr_t>(caller);
    if (const CodeRange* r = FindRange(a)) return r->driver;
    const std::lock_guard<std::mutex> lock(g_rangeMutex);
    if (const CodeRange* r = FindRange(a)) return r->driver;
    g_rangeCount.store(0, std::memory_order_release);
    dl_iterate_phdr(AddRanges, nullptr);
    const CodeRange* r = FindRange(a);
    return r && r->driver;
}

// Each block carries a header (the alignment's size, at least malloc's 16) whose first byte says
// whether the driver asked for it; a game block's usable bytes after the header are counted.
void* Allocate(std::size_t n, std::size_t align, const void* caller) {
    const std::size_t header = std::max<std::size_t>(align, 16);
    void* base = align > 16 ? std::aligned_alloc(align, (n + header + align - 1) / align * align) : std::malloc(n + header);
    if (!base) return nullptr;
    const bool driver = FromDriver(caller);
    *static_cast<unsigned char*>(base) = driver ? 1 : 0;
    if (!driver) {
        const long long bytes = static_cast<long long>(malloc_usable_size(base) - header);
        const long long now = liveBytes.fetch_add(bytes) + bytes;
        long long peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
        }
        SampleJoint(now);
    }
    return static_cast<unsigned char*>(base) + header;
}
void Release(void* p, std::size_t align) {
    if (!p) return;
    const std::size_t header = std::max<std::size_t>(align, 16);
    void* base = static_cast<unsigned char*>(p) - header;
    if (*static_cast<unsigned char*>(base) == 0) {
        // Before it goes: the GPU may have grown since the last heap change (the block's upload).
        SampleJoint(liveBytes.load());
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(base) - header));
    }
    std::free(base);
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = Allocate(n, 0, __builtin_return_address(0));
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) {
    void* p = Allocate(n, 0, __builtin_return_address(0));
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, __builtin_return_address(0)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, __builtin_return_address(0)); }
void* operator new(std::size_t n, std::align_val_t a) {
    void* p = Allocate(n, static_cast<std::size_t>(a), __builtin_return_address(0));
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n, std::align_val_t a) {
    void* p = Allocate(n, static_cast<std::size_t>(a), __builtin_return_address(0));
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a), __builtin_return_address(0));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a), __builtin_return_address(0));
}
void operator delete(void* p) noexcept { Release(p, 0); }
void operator delete(void* p, std::size_t) noexcept { Release(p, 0); }
void operator delete[](void* p) noexcept { Release(p, 0); }
void operator delete[](void* p, std::size_t) noexcept { Release(p, 0); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, 0); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p, 0); }
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
    Release(p, static_cast<std::size_t>(a));
}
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

// Nearest-rank percentile. The vector is taken by value so that sorting leaves the caller's
// samples in frame order. With 900 samples, q = 0.99 gives 0.99 * 899 + 0.5 = 890.51, so index
// 890, and q = 0.5 gives index 450. An empty run returns -1, which can't be mistaken for a time.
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

// No scene, fresh game values, and the busiest course chosen as the level selection would.
void SelectBusiest() {
    engine::SceneManager::Reset();
    courier::RegisterScenes();
    courier::ResetSharedState();
    courier::PrefKeys::selectedcar.Set(g_vehicle);
    courier::menu::selectedLevel = g_level;
    courier::menu::selectedType = 1;
}

// The level from its start, the autopilot at the wheel; `preset` null: auto, which measures the
// first frames and steps down until it holds 60 Hz, then the measured frames run at its pick.
Drive RunLevel(const GraphicsPreset* preset, GraphicsPreset* autoPick = nullptr) {
    // Every drive from the same start: no scene, fresh game values.
    SelectBusiest();
    if (preset) {
        engine::Render::SetQuality(GraphicsQuality::QualityOf(*preset));
    } else {
        engine::PlayerPrefs::DeleteKey(courier::PrefKeys::GraphicsAutoPreset.name);
        GraphicsQuality::Choose(GraphicsPreset::Auto);
    }
    // A frame without a scene gives back the last drive's picture target, so each drive counts its own.
    engine::FrameLoop::RunFrame(1.0f / 60);
    peakBytes.store(liveBytes.load());
    g_jointPeak = {};
    SampleJoint(liveBytes.load());
    Drive d;
    // Loaded as the game loads a scene: at the end of a frame, made ready (uploaded) there.
    if (!engine::SceneManager::LoadScene("gameplay")) return d;
    engine::FrameLoop::RunFrame(1.0f / 60);
    if (engine::SceneManager::activeSceneName() != "gameplay") return d;
    const long long heapLoaded = liveBytes.load(), heapLoadPeak = peakBytes.load();
    // The GPU's peak over every frame from the first, which uploads the scene.
    engine::GpuMemory gpuPeak;
    auto sampleGpu = [&gpuPeak] {
        const engine::GpuMemory now = engine::Render::gpuMemory();
        if (now.total() > gpuPeak.total()) gpuPeak = now;
        SampleJoint(liveBytes.load());
    };
    engine::FrameLoop::RunFrame(1.0f / 60);
    sampleGpu();
    courier::CoursePilot::Board();
    auto timed = [&sampleGpu] {
        const auto t0 = Clock::now();
        engine::FrameLoop::RunFrame(1.0f / 60);
        engine::Window::Swap();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        sampleGpu();
        return ms;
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
    const double cpu0 = ProcessCpuMs();
    // BENCH_TRACE=FILE: one line per measured frame, to tell what the slow ones have in common.
    FILE* trace = nullptr;
    if (const char* path = std::getenv("BENCH_TRACE")) {
        trace = std::fopen(path, "w");
        if (!trace) std::fprintf(stderr, "bench_levels: BENCH_TRACE=%s cannot be written\n", path);
        else std::fprintf(trace, "# frame wall-ms main-thread-cpu-ms all-threads-cpu-ms triangles draw-calls gpu-bytes\n");
    }
    for (int i = 0; i < kFrames && !courier::gameplay::isGameStopped; ++i) {
        const double thread0 = ThreadCpuMs(), process0 = ProcessCpuMs();
        d.ms.push_back(timed());
        if (trace)
            std::fprintf(trace, "%d %.3f %.3f %.3f %ld %d %lld\n", i, d.ms.back(), ThreadCpuMs() - thread0,
                         ProcessCpuMs() - process0, engine::Render::triangles(), engine::Render::drawCalls(),
                         engine::Render::gpuMemory().total());
        d.trianglesPerFrame += static_cast<double>(engine::Render::triangles());
        d.drawCallsPerFrame += engine::Render::drawCalls();
    }
    if (trace) std::fclose(trace);
    if (!d.ms.empty()) {
        d.cpuMsPerFrame = (ProcessCpuMs() - cpu0) / static_cast<double>(d.ms.size());
        d.trianglesPerFrame /= static_cast<double>(d.ms.size());
        d.drawCallsPerFrame /= static_cast<double>(d.ms.size());
    }
    constexpr double kMb = 1024.0 * 1024.0;
    const Joint j = g_jointPeak;
    d.gameMemoryMb = static_cast<double>(j.total()) / kMb;
    const auto mb = [](long long bytes) { return static_cast<double>(bytes) / kMb; };
    std::printf("  at the peak, %.1f MB: heap %.1f + GPU %.1f (picture colour %.1f, depth %.1f, shadow map %.1f, buffers %.1f, "
                "textures %.1f, font atlases %.1f)\n",
                mb(j.total()), mb(j.heap), mb(j.gpu.total()), mb(j.gpu.targetColor), mb(j.gpu.targetDepth),
                mb(j.gpu.shadowMap), mb(j.gpu.buffers), mb(j.gpu.textures), mb(j.gpu.fontAtlases));
    std::printf("  heap peak %.1f MB (loading: peak %.1f, %.1f once loaded); GPU peak %.1f MB: picture colour %.1f, depth %.1f, "
                "shadow map %.1f, buffers %.1f, textures %.1f, font atlases %.1f; the two peaks summed %.1f MB\n",
                mb(peakBytes.load()), mb(heapLoadPeak), mb(heapLoaded), mb(gpuPeak.total()), mb(gpuPeak.targetColor),
                mb(gpuPeak.targetDepth), mb(gpuPeak.shadowMap), mb(gpuPeak.buffers), mb(gpuPeak.textures),
                mb(gpuPeak.fontAtlases), mb(peakBytes.load() + gpuPeak.total()));
    return d;
}

// The course's start seen from a fixed camera after the same frames on the virtual clock, written
// as DIR/preset-NAME.png: the same picture from run to run, to compare a preset before and after
// a change to the renderer.
bool Shot(GraphicsPreset preset, const std::string& path) {
    SelectBusiest();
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
    g_mainThread = std::this_thread::get_id();
    g_gpuTallied.store(true);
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
        g_gpuTallied.store(false);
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
        g_gpuTallied.store(false);
        engine::Render::Shutdown();
        engine::Window::Close();
        return complete ? 0 : 1;
    }

    engine::SceneManager::Reset();
    g_gpuTallied.store(false);
    engine::Render::Shutdown();
    engine::Window::Close();

    // The game's own main-thread CPU per frame with the GPU's work left out: the same drive on the
    // null renderer, which still gets every camera's draw list and the GUI pass (llvmpipe would run
    // its vertex work on this thread and hide the game's cost). Shadow casters are not gathered for
    // it, as no shadow is drawn.
    engine::Render::Install(engine::RenderBackendKind::Null);
    SelectBusiest();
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
