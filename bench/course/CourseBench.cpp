// Loading and unloading "testdrive" when its course carries 50 to 200 props or gold tyres (200,
// the most a course file may hold), and the memory the course cache holds.
// Figures: course-load-200-props and course-load-200-tyres (one load of the scene and the unload
// that follows it, ms), course-load-growth-* (the time at 200 over the time at 100: about 2 when
// loading grows linearly with the count, 4 when it grows with its square), and course-cache-mb
// (what the kept courses hold after the driving screen has visited all sixty levels).
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "content/CourseArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/FreshStart.h"
#include "game/PrefKeys.h"
#include "game/menu.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The shipped assets, with one course file per count, in a temp folder the asset root points at.
class BigCourses {
public:
    BigCourses() {
        const fs::path shipped = COURIER_SHIPPED_ASSETS;
        std::string tmpl = (fs::temp_directory_path() / "courier-course-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = tmpl;
        std::error_code ec;
        fs::copy(shipped, root_ / "assets", fs::copy_options::recursive, ec);
    }
    ~BigCourses() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    // Writes the testdrive course with its props (or gold tyres) replaced by `count` of them, spread
    // along its first 700 units.
    bool Write(int count, bool tyres) const {
        std::ifstream in(fs::path(COURIER_SHIPPED_ASSETS) / "courses/testdrive.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = tyres ? "\"goldTyres\": [" : "\"props\": [";
        const std::size_t from = text.find(key);
        const std::size_t to = from == std::string::npos ? from : text.find(']', from);
        if (to == std::string::npos) return false;
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string d = std::to_string(static_cast<float>(i % 7000) * 0.1f);
            list += std::string(i ? "," : "") +
                    (tyres ? "{\"distance\": " + d + ", \"offset\": " + std::to_string(i % 5 - 2) + "}"
                           : "{\"kind\": \"" + std::string(i % 2 ? "sign" : "windmill") + "\", \"distance\": " + d +
                                 ", \"offset\": " + std::to_string(15 + i % 7) + "}");
        }
        text.replace(from + key.size(), to - from - key.size(), list);
        std::ofstream out(root_ / "assets/courses/testdrive.json");
        out << text;
        return static_cast<bool>(out);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// A fresh quiet headless engine with the scenes registered (every module's state lives in it), and
// no course art kept from the last file: the load builds the course's meshes, as a first load does.
void Fresh() {
    courier::CourseArt::ClearCache();
    courier::StartFresh({bench::BenchEngine::Quiet, engine::Input::Install, engine::Physics::Install,
                         engine::Tween::Install});
    courier::RegisterScenes();
}

BigCourses* g_courses = nullptr;

// One load of the scene from a course with `count` props (or gold tyres), then the unload a level
// restart also pays.
void CourseLoad(benchmark::State& state, int count, bool tyres) {
    if (!g_courses || !g_courses->Write(count, tyres)) {
        state.SkipWithError("can't write the course file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        engine::SceneManager::LoadSceneNow("testdrive");
        engine::SceneManager::LoadSceneNow("placeholder");
    }
    // A refused or faulty file would time the default course instead.
    if (!engine::Log::History().empty()) state.SkipWithError(engine::Log::History().front().c_str());
}

std::string Name(int count, bool tyres) { return std::string(tyres ? "tyres/" : "props/") + std::to_string(count); }

}  // namespace

int main(int argc, char** argv) {
    // The asset root is read once, on first use: point it at the copy before anything loads.
    const bench::BenchEngine benchEngine;
    BigCourses courses;
    g_courses = &courses;
    setenv("COURIER_ASSETS", (courses.root() / "assets").c_str(), 1);
    const int counts[] = {50, 100, 200};  // 200: the most a course file may hold
    for (bool tyres : {false, true})
        for (int n : counts)
            benchmark::RegisterBenchmark(Name(n, tyres).c_str(), CourseLoad, n, tyres)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    const auto times = bench::RunAndCollect(argc, argv);
    if (times.empty()) return 1;
    int missing = 0;
    for (bool tyres : {false, true}) {
        const auto t10 = times.find(Name(100, tyres)), t20 = times.find(Name(200, tyres));
        if (t10 == times.end() || t20 == times.end()) {
            ++missing;
            continue;
        }
        const std::string what = tyres ? "tyres" : "props";
        bench::PrintFigure("course-load-200-" + what, t20->second.front() * 1e3, "ms");
        bench::PrintFigure("course-load-growth-" + what, t20->second.front() / t10->second.front(), "x");
    }
    // Every level of every vehicle driven once, as a long session would.
    Fresh();
    for (int v = 0; v < 3; ++v)
        for (int l = 0; l < 20; ++l) {
            courier::PrefKeys::selectedcar.Set(v);
            courier::menu::selectedLevel = l;
            engine::SceneManager::LoadSceneNow("gameplay");
        }
    bench::PrintFigure("course-cache-mb", static_cast<double>(courier::CourseArt::cachedBytes()) / (1 << 20), "MB");
    engine::SceneManager::LoadSceneNow("placeholder");
    return missing || bench::FailedRuns() ? 1 : 0;
}
