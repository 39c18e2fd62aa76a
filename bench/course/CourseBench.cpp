// Loading and unloading "testdrive" when its course carries 5,000 to 40,000 props or gold tyres.
// Figures: course-load-20k-props and course-load-20k-tyres (one load of the scene and the unload
// that follows it, ms). The 5k..40k runs show how the time grows with the count: twice the count
// should take about twice the time.
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/SharedState.h"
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
    // Writes the testdrive course with `count` props (or gold tyres) spread along its first 700 units.
    bool Write(int count, bool tyres) const {
        std::ifstream in(fs::path(COURIER_SHIPPED_ASSETS) / "courses/testdrive.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = tyres ? "\"goldTyres\": [" : "\"props\": [";
        const std::size_t at = text.find(key);
        if (at == std::string::npos) return false;
        std::string extra;
        for (int i = 0; i < count; ++i) {
            const float d = static_cast<float>(i % 7000) * 0.1f;
            extra += tyres ? "{\"distance\": " + std::to_string(d) + ", \"offset\": " + std::to_string(i % 5 - 2) + "},"
                           : "{\"kind\": \"" + std::string(i % 2 ? "sign" : "windmill") + "\", \"distance\": " +
                                 std::to_string(d) + ", \"offset\": " + std::to_string(15 + i % 7) + "},";
        }
        text.insert(at + key.size(), extra);
        std::ofstream out(root_ / "assets/courses/testdrive.json");
        out << text;
        return static_cast<bool>(out);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

void Fresh() {
    engine::Log::SetEcho(false);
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
    Fresh();
}

std::string Name(int count, bool tyres) { return std::string(tyres ? "tyres/" : "props/") + std::to_string(count); }

}  // namespace

int main(int argc, char** argv) {
    // The asset root is read once, on first use: point it at the copy before anything loads.
    BigCourses courses;
    g_courses = &courses;
    setenv("COURIER_ASSETS", (courses.root() / "assets").c_str(), 1);
    const int counts[] = {5000, 10000, 20000, 40000};
    for (bool tyres : {false, true})
        for (int n : counts)
            benchmark::RegisterBenchmark(Name(n, tyres).c_str(), CourseLoad, n, tyres)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    const auto times = bench::RunAndCollect(argc, argv);
    if (times.empty()) return 1;
    int missing = 0;
    for (bool tyres : {false, true}) {
        const auto t20 = times.find(Name(20000, tyres)), t40 = times.find(Name(40000, tyres));
        if (t20 == times.end() || t40 == times.end()) {
            ++missing;
            continue;
        }
        const std::string what = tyres ? "tyres" : "props";
        bench::PrintFigure("course-load-20k-" + what, t20->second.front() * 1e3, "ms");
        // About 2 when loading grows linearly with the count; 4 when it grows with its square.
        bench::PrintFigure("course-load-growth-" + what, t40->second.front() / t20->second.front(), "x");
    }
    return missing ? 1 : 0;
}
