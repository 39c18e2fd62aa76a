// The keyframe director's update pass over many eased keyframes, each easing family's cost through
// the dispatcher, and StartKeyFrame with a thousand keyframes running.
#include "animate/Animate.h"
#include "animate/MoveToKeyFrame.h"
#include "animate/MoveToKeyFrameParam.h"
#include "animate/easing/Equations.h"
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace courier;
using engine::Vector3;

namespace {

constexpr int kEased = 10000;
constexpr int kRunning = 1000;
constexpr int kSamples = 256;  // times along a curve per variant

void Fresh() { engine::Engine::Start({bench::BenchEngine::Quiet}); }

Animate* MakeDirector() {
    auto* a = engine::GameObject::Create("Animate")->AddComponent<Animate>();
    a->Initialize();
    return a;
}

// One pass of the director over kEased eased moves, on root objects, with easings of every family.
void BM_KeyframeUpdate(benchmark::State& state) {
    Fresh();
    Animate* director = MakeDirector();
    for (int i = 0; i < kEased; ++i) {
        engine::Transform* t = &engine::GameObject::Create("o")->transform();
        const Ease ease = static_cast<Ease>(1 + i % (kEaseCount - 1));
        director->MoveTo(i, t, Vector3(10, static_cast<float>(i % 7), 3), 1e6f, 0, ease);
    }
    for (auto _ : state) {
        engine::Time::state().time += 1.0f / 60;
        director->Update();
    }
    if (director->Animations().size() != static_cast<std::size_t>(kEased)) state.SkipWithError("keyframes ended");
    state.SetItemsProcessed(state.iterations() * kEased);
    engine::SceneManager::Reset();
}
BENCHMARK(BM_KeyframeUpdate);

// Every variant of one family through ChangeFloat, at kSamples times across its duration.
void EaseFamily(benchmark::State& state, int family) {
    std::vector<Ease> eases;
    if (family < 0) {
        eases.push_back(Ease::Linear);
    } else {
        for (int k = 0; k < 4; ++k) eases.push_back(static_cast<Ease>(1 + 4 * family + k));
    }
    float sink = 0;
    for (auto _ : state) {
        for (Ease e : eases)
            for (int i = 0; i < kSamples; ++i) sink += Equations::ChangeFloat(static_cast<float>(i) * (1.5f / kSamples), 2, 7, 1.5f, e);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(eases.size()) * kSamples);
}

// StartKeyFrame on a list of kRunning moves, each start replacing the move on one of the objects:
// the search for its equal and the removal both walk the list.
void BM_StartKeyFrame(benchmark::State& state) {
    Fresh();
    Animate* director = MakeDirector();
    std::vector<std::shared_ptr<MoveToKeyFrame>> pool[2];
    for (int i = 0; i < kRunning; ++i) {
        engine::Transform* t = &engine::GameObject::Create("o")->transform();
        for (auto& p : pool) p.push_back(std::make_shared<MoveToKeyFrame>(i, t, Vector3(1), 0.5f));
        director->StartKeyFrame(pool[0].back());
    }
    std::vector<int> current(kRunning, 0);
    int n = 0;
    for (auto _ : state) {
        const int j = (n++ * 7919) % kRunning;
        current[static_cast<std::size_t>(j)] ^= 1;
        director->StartKeyFrame(pool[current[static_cast<std::size_t>(j)]][static_cast<std::size_t>(j)]);
    }
    if (director->Animations().size() != static_cast<std::size_t>(kRunning)) state.SkipWithError("list changed size");
    engine::SceneManager::Reset();
}
BENCHMARK(BM_StartKeyFrame);

const char* const kFamilies[] = {"Quad", "Cubic", "Quart", "Quint", "Sine", "Expo", "Circ", "Elastic", "Back", "Bounce"};

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    std::vector<bench::Figure> figures = {
        {"BM_KeyframeUpdate", "keyframe-update-ns", "ns", kEased},
        {"BM_StartKeyFrame", "keyframe-start-us-1000", "us"},
    };
    benchmark::RegisterBenchmark("BM_EaseLinear", [](benchmark::State& s) { EaseFamily(s, -1); });
    figures.push_back({"BM_EaseLinear", "ease-ns-Linear", "ns", kSamples});
    for (int f = 0; f < 10; ++f) {
        const std::string name = std::string("BM_Ease") + kFamilies[f];
        benchmark::RegisterBenchmark(name.c_str(), [f](benchmark::State& s) { EaseFamily(s, f); });
        figures.push_back({name, std::string("ease-ns-") + kFamilies[f], "ns", 4.0 * kSamples});
    }
    return bench::RunWithFigures(argc, argv, figures);
}
