// Frame time at 1280x720 with vsync off, start-up to the first presented frame, and peak memory
// while driving. Start-up and memory are measured in fresh child processes of this executable;
// the game's own start-up (courier-drive to the first frame of its splash) in the game itself.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"
#include "tests/render/SampleScene.h"

#ifdef COURIER_HAVE_TESTDRIVE
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "scenes/Scenes.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 600;

// Moves the sample scene's vehicle down the road with the camera behind it.
struct Driver : Component {
    Ref<GameObject> vehicle;
    Ref<Camera> camera;
    float speed = 15.0f;  // world units per second
    void Update() override {
        if (!vehicle || !camera) return;
        Transform& v = vehicle->transform();
        Vector3 p = v.position();
        p.z += speed * Time::deltaTime();
        if (p.z > 200) p.z = 0;
        v.SetPosition(p);
        v.SetEulerAngles({0, 4.0f * std::sin(Time::time()), 0});
        camera->transform().SetPosition(p + Vector3(0, 2.45f, -8));
    }
};

const char* sceneName = "sample";

// Builds the scene to drive: the test course when it is in the build, else the sample scene.
void LoadScene() {
    // The frame hooks stay: the renderer's are among them.
    SceneManager::Reset();
    Time::Reset();
    RenderSettings::Reset();
#ifdef COURIER_HAVE_TESTDRIVE
    // What the game runs beside the renderer on the course.
    Input::Install();
    Physics::Install();
    Tween::Install();
    courier::RegisterScenes();
    if (SceneManager::LoadSceneNow("testdrive") && SceneManager::activeSceneName() == "testdrive") {
        sceneName = "testdrive";
        return;
    }
#endif
    const auto s = courier::test::SampleScene::Build();
    auto* d = GameObject::Create("Driver")->AddComponent<Driver>();
    d->vehicle = Ref<GameObject>(s.vehicle);
    d->camera = Ref<Camera>(s.mainCamera);
}

// Holds the accelerator down on the course (the sample scene drives itself).
void Drive() {
#ifdef COURIER_HAVE_TESTDRIVE
    static bool pressed = false;
    if (!pressed && std::string(sceneName) == "testdrive") {
        Input::FeedKey(KeyCode::UpArrow, true);
        pressed = true;
    }
#endif
}

bool OpenWindow() {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    if (!Window::Open(o)) return false;
    return Render::Install(RenderBackendKind::GL);
}

double PeakRssMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Child modes: report to the parent through the pipe named by COURIER_BENCH_FD.
int RunChild(const std::string& mode) {
    Log::SetEcho(false);
    const int fd = std::atoi(std::getenv("COURIER_BENCH_FD") ? std::getenv("COURIER_BENCH_FD") : "-1");
    // COURIER_BENCH_TRACE=1 prints when each start-up step ends (ms since main) and the memory peak so far.
    const bool trace = std::getenv("COURIER_BENCH_TRACE") != nullptr;
    auto step = [trace, t0 = Clock::now()](const char* what) {
        if (trace)
            std::fprintf(stderr, "startup %s %.1f ms, peak %.1f MB\n", what,
                         std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), PeakRssMb());
    };
    WindowOptions o;
    o.vsync = false;
    if (!Window::Open(o)) return 2;
    step("window");
    if (!Render::Install(RenderBackendKind::GL)) return 2;
    step("renderer");
    LoadScene();
    step("scene");
    FrameLoop::RunFrame(1.0f / 60);
    step("first frame");
    Window::Swap();
    step("presented");
    if (mode == "startup") {
        const char msg[] = "presented\n";
        if (write(fd, msg, sizeof msg - 1) < 0) return 3;
        return 0;
    }
    for (int i = 0; i < kFrames * 2; ++i) {
        Drive();
        FrameLoop::RunFrame(1.0f / 60);
        Window::Swap();
    }
    const std::string msg = std::to_string(PeakRssMb()) + "\n";
    if (write(fd, msg.data(), msg.size()) < 0) return 3;
    return 0;
}

// Starts this executable in `mode`; returns the milliseconds until its first line and the line.
bool SpawnChild(const char* mode, double& ms, std::string& line) {
    int p[2];
    if (pipe(p) != 0) return false;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        setenv("COURIER_BENCH_FD", std::to_string(p[1]).c_str(), 1);
        execl("/proc/self/exe", "bench_render", "--child", mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(p[1]);
    char buf[256];
    line.clear();
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) {
        line.append(buf, static_cast<std::size_t>(n));
        if (line.find('\n') != std::string::npos) break;
    }
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return !line.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#ifdef COURIER_DRIVE
// Launches the game in a window and returns the milliseconds until its first frame has been drawn
// and presented: its script prints a line at the start of the second frame.
bool SpawnGame(double& ms) {
    char dir[] = "/tmp/courier-bench-XXXXXX";
    if (!mkdtemp(dir)) return false;
    const std::string script = std::string(dir) + "/first-frame.txt";
    std::ofstream(script) << "wait-frames 1\nprint-pref first-frame\nwait 1000\n";
    int fd = -1;
    const auto t0 = Clock::now();
    const pid_t pid = bench::SpawnGame(
        COURIER_DRIVE, {"--script", script, "--data-dir", std::string(dir) + "/save", "--window", "1280x720"}, fd);
    if (pid < 0) return false;
    std::string out;
    char buf[256];
    ssize_t n;
    while (out.find("pref first-frame") == std::string::npos && (n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    std::filesystem::remove_all(dir);
    return out.find("pref first-frame") != std::string::npos;
}
#endif

int sceneRenderers = 0;
long sceneTriangles = 0;
std::vector<double> frameMs;
std::vector<double> swapMs;
int drawCalls = 0;

void BM_FrameTime(benchmark::State& state) {
    LoadScene();
    for (int i = 0; i < 30; ++i) {
        Drive();
        FrameLoop::RunFrame(1.0f / 60);
        Window::Swap();
    }
    frameMs.clear();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Drive();
        FrameLoop::RunFrame(1.0f / 60);
        const auto tm = Clock::now();
        Window::Swap();
        swapMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tm).count());
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    drawCalls = Render::drawCalls();
    for (Renderer* r : Renderer::All()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->isActiveAndEnabled() || !mr->drawnMesh()) continue;
        ++sceneRenderers;
        sceneTriangles += static_cast<long>(mr->drawnMesh()->triangles().size() / 3);
    }
    state.counters["draw_calls"] = drawCalls;
    SceneManager::Reset();
}
BENCHMARK(BM_FrameTime)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    if (argc == 3 && std::string(argv[1]) == "--child") return RunChild(argv[2]);
    if (!OpenWindow()) {
        std::fprintf(stderr, "bench_render: no window or GL (run under xvfb-run)\n");
        return 2;
    }
    const int rc = bench::RunWithFigures(argc, argv, {});
    Render::Shutdown();
    Window::Close();

    std::vector<double> startups;
    for (int i = 0; i < 5; ++i) {
        double ms = 0;
        std::string line;
        if (SpawnChild("startup", ms, line)) startups.push_back(ms);
    }
#ifdef COURIER_DRIVE
    std::vector<double> gameStartups;
    for (int i = 0; i < 5; ++i) {
        double ms = 0;
        if (SpawnGame(ms)) gameStartups.push_back(ms);
    }
#endif
    double rssMs = 0;
    std::string rss;
    const bool rssOk = SpawnChild("drive", rssMs, rss);

    std::printf("scene %s: %d mesh renderers, %ld triangles, %d draw calls per frame\n", sceneName, sceneRenderers,
                sceneTriangles, drawCalls);
    std::printf("present (swap) median %.2f p99 %.2f\n", Percentile(swapMs, 0.5), Percentile(swapMs, 0.99));
    bench::PrintFigure("frame-ms-median", Percentile(frameMs, 0.5), "ms");
    bench::PrintFigure("frame-ms-p99", Percentile(frameMs, 0.99), "ms");
    bench::PrintFigure("draw-calls", drawCalls, "calls");
#ifdef COURIER_DRIVE
    // The game as a player starts it: to the first presented frame of the splash.
    bench::PrintFigure("startup-ms", Percentile(gameStartups, 0.5), "ms");
    bench::PrintFigure("scene-startup-ms", Percentile(startups, 0.5), "ms");
    if (gameStartups.empty()) return 1;
#else
    bench::PrintFigure("startup-ms", Percentile(startups, 0.5), "ms");
#endif
    bench::PrintFigure("peak-rss-mb", rssOk ? std::atof(rss.c_str()) : -1, "MB");
    return rc != 0 || startups.empty() || !rssOk ? 1 : 0;
}
