// Frame overhead per component and the cost of a deep transform's world position.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/DataReader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The frame benchmark creates this many objects, and main passes the same constant with the
// per-component figure, so changing it here keeps both in step.
constexpr int kObjects = 1000;

// Each callback does a single float operation, so the measured time is mostly the engine's cost of
// reaching the component rather than the work inside it.
struct Busy : Component {
    float v = 0;
    void Update() override { v += Time::deltaTime(); }
    void FixedUpdate() override { v -= Time::deltaTime(); }
};

void BM_FrameOverhead(benchmark::State& state) {
    Engine::Start({bench::BenchEngine::Quiet});
    for (int i = 0; i < kObjects; ++i) GameObject::Create("o")->AddComponent<Busy>();
    // Ten untimed frames first, so that one-off work on the new objects stays out of the
    // measurement.
    FrameLoop::RunFrames(10);
    for (auto _ : state) FrameLoop::RunFrame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kObjects);
    // Google Benchmark may call this function several times while settling on an iteration count,
    // and each call creates another kObjects objects.
    SceneManager::Reset();
}
BENCHMARK(BM_FrameOverhead);

void BM_TransformLeafWorld(benchmark::State& state) {
    SceneManager::Reset();
    Transform* leaf = &GameObject::Create("n0")->transform();
    Transform* root = leaf;
    // Each new object hangs under the previous leaf, giving a chain of six with the root; every
    // link adds an offset and a 10 degree turn.
    for (int i = 1; i < 6; ++i) {
        leaf = &GameObject::Create("n", leaf)->transform();
        leaf->SetLocalPosition({1, 0.5f, 0});
        leaf->SetLocalEulerAngles({0, 10, 0});
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        // Moving the root on each pass changes the leaf's world position, so a result kept from
        // the last pass would be stale.
        root->SetLocalPosition({x, 0, 0});
        benchmark::DoNotOptimize(leaf->position());
    }
    SceneManager::Reset();
}
BENCHMARK(BM_TransformLeafWorld);

// A megabyte of course-like data (a list of small objects, the shape that once went quadratic).
std::string ParseText() {
    std::string text = "{\"segments\": [";
    // The size is tested before each append, so the text ends less than one 56-byte entry past
    // 1,048,576 bytes, plus the closing brackets.
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += std::string(i ? "," : "") + "{\"type\": \"straight\", \"length\": 12.5, \"bank\": [0, 1, 2]}";
    return text + "]}";
}

void BM_ParseMegabyte(benchmark::State& state) {
    const std::string text = ParseText();
    for (auto _ : state) {
        // The text is slightly over one megabyte, so the limit is set well above it.
        const DataReader r = DataReader::Parse(text, "bench.json", DataFormat{.maxBytes = 8u << 20});
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_ParseMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    // The first name in each row must match a registered benchmark; the Prefs, Assets and Archive
    // ones are registered in other source files.
    return bench::RunWithFigures(argc, argv,
                                 {{"BM_FrameOverhead", "frame-overhead-per-component", "ns", kObjects},
                                  {"BM_TransformLeafWorld", "transform-leaf-world", "ns"},
                                  {"BM_PrefsGetInt", "prefs-getint", "ns"},
                                  {"BM_PrefsCommit", "prefs-commit", "us"},
                                  {"BM_ParseMegabyte", "parse-ms-per-mb", "ms", ParseText().size() / double(1u << 20)},
                                  {"BM_AssetsReadAllFolder", "assets-read-all-folder", "ms"},
                                  {"BM_AssetsReadAllArchive", "assets-read-all-archive", "ms"},
                                  {"BM_ArchiveOpen", "archive-open", "ms"}});
}
