// Ghosts: record-step-ns, one physics step's CarInput appended to a recording (the wheel and the
// tilt moving every step, the worst case); ghost-file-kb, the ghost file of the longest level
// driven by the autopilot in each control mode (the largest; ghost-file-kb-MODE each); and the
// drawing of a ghost against the drawing of a vehicle on the null renderer, which counts draws:
// ghost-draw-calls and vehicle-draw-calls per frame (the same meshes; the ghost casts no shadow).
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "content/CourseTable.h"
#include "dev/CoursePilot.h"
#include "dev/GhostCommands.h"
#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/Renderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/CommonFunctions.h"
#include "game/GhostFile.h"
#include "game/PlayerDriver.h"
#include "game/PrefKeys.h"
#include "game/SharedState.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "scenes/Scenes.h"
#include "vehicle/Car.h"
#include "vehicle/InputRecording.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_RecordStep(benchmark::State& state) {
    courier::InputRecording rec;
    rec.Reserve(courier::GhostFile::kMaxInputBytes);
    courier::CarInput in;
    in.accelerate = true;
    in.sensitivity = 2.5f;
    in.controlMode = 1;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        in.tilt = engine::Vector3(0.2f * std::sin(t), 0.05f * std::cos(3.0f * t), -0.97f);
        in.wheelAngle = 40.0f * std::sin(0.7f * t);
        if (!rec.Append(in)) {
            state.PauseTiming();
            rec.Clear();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(rec.steps());
    }
}
BENCHMARK(BM_RecordStep);

// The level of the longest limit (with the vehicle's extra seconds).
void Longest(int& vehicle, int& level) {
    int best = -1;
    courier::CommonFunctions::getPlayerData();
    for (int v = 0; v < 3; ++v)
        for (int l = 0; l < 20; ++l) {
            const int limit = std::stoi(courier::CommonFunctions::getGameDictionaryData(courier::PrefKeys::TimeKey(l, v))) +
                              (v == 1 ? 3 : v == 2 ? 6 : 0);
            if (limit > best) best = limit, vehicle = v, level = l;
        }
}

void Load(int vehicle, int level) {
    engine::SceneManager::Reset();
    courier::RegisterScenes();
    courier::ResetSharedState();
    courier::PrefKeys::selectedcar.Set(vehicle);
    courier::menu::selectedLevel = level;
    courier::menu::selectedType = 1;
    engine::SceneManager::LoadSceneNow("gameplay");
}

// Drives the level to its end with the autopilot; the file the run's ghost makes, bytes.
std::size_t DriveAndMeasure(int vehicle, int level, int mode, double& seconds) {
    engine::PlayerPrefs::SetInt("GameControl", mode);
    Load(vehicle, level);
    engine::FrameLoop::RunFrame(1.0f / 60);
    courier::CoursePilot::Board();
    for (int f = 0; f < 300 * 60 && !courier::gameplay::isGameStopped; ++f) engine::FrameLoop::RunFrame(1.0f / 60);
    engine::GameObject* so = engine::GameObject::Find("scriptObject");
    courier::gameplay* gp = so ? so->GetComponent<courier::gameplay>() : nullptr;
    const courier::PlayerDriver* d = gp && gp->objCar ? gp->objCar->GetComponent<courier::PlayerDriver>() : nullptr;
    if (!d) return 0;
    courier::GhostFile g;
    g.inputs = d->recording();
    seconds = d->recording().steps() * 0.02;
    return g.Encode().size();
}

struct Draws {
    double calls = 0;
};

// Draw calls and triangles per frame over a few seconds of the level standing at its start,
// with the player's vehicle drawn or not.
Draws Measure(int vehicle, int level, bool drawVehicle) {
    Load(vehicle, level);
    if (!drawVehicle)
        if (engine::GameObject* v = engine::GameObject::Find("Player" + std::to_string(vehicle))) {
            std::vector<engine::Renderer*> parts;
            v->GetComponentsInChildren<engine::Renderer>(parts, true);
            for (engine::Renderer* r : parts) r->SetEnabled(false);
        }
    Draws d;
    constexpr int kFrames = 120;
    engine::FrameLoop::RunFrames(10);
    for (int f = 0; f < kFrames; ++f) {
        engine::FrameLoop::RunFrame(1.0f / 60);
        d.calls += engine::Render::drawCalls();
    }
    d.calls /= kFrames;
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    std::string dir = (std::filesystem::temp_directory_path() / "bench-ghost-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 2;
    engine::PlayerPrefs::Open(dir);
    courier::StartHeadlessDrive();
    courier::CommonFunctions::savePlayerData();

    int code = bench::RunWithFigures(argc, argv, {{"BM_RecordStep", "record-step-ns", "ns"}});

    int vehicle = 0, level = 0;
    Longest(vehicle, level);
    double worst = 0;
    for (int mode : {0, 1, 2}) {
        double seconds = 0;
        const std::size_t bytes = DriveAndMeasure(vehicle, level, mode, seconds);
        if (bytes == 0) ++code;
        const double kb = static_cast<double>(bytes) / 1024.0;
        std::printf("ghost of vehicle %d level %d, control %d: %.1f s driven, %zu bytes\n", vehicle, level + 1, mode, seconds,
                    bytes);
        bench::PrintFigure("ghost-file-kb-" + std::to_string(mode), kb, "KB");
        worst = std::max(worst, kb);
    }
    bench::PrintFigure("ghost-file-kb", worst, "KB");

    // The drawing: the level with the ghost of a run and without it, and the cost of the vehicle.
    engine::PlayerPrefs::SetInt("GameControl", 2);
    double seconds = 0;
    DriveAndMeasure(0, 1, 2, seconds);  // a first clear: its run is the level's ghost
    courier::GhostFile::SetWanted(true);
    const Draws with = Measure(0, 1, true);
    if (!engine::GameObject::Find("Ghost")) ++code;
    courier::GhostFile::SetWanted(false);
    const Draws without = Measure(0, 1, true);
    const Draws noVehicle = Measure(0, 1, false);
    bench::PrintFigure("ghost-draw-calls", with.calls - without.calls, "draws");
    bench::PrintFigure("vehicle-draw-calls", without.calls - noVehicle.calls, "draws");

    courier::StopHeadlessDrive();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
}
