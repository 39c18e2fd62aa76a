// The replay command and the record script command.
#include "dev/GhostCommands.h"

#include "engine/audio/Audio.h"
#include "engine/automation/ScriptedFeed.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/io/FileRead.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "game/GameMode.h"
#include "game/GhostDriver.h"
#include "game/GhostFile.h"
#include "game/PlayerDriver.h"
#include "game/PrefKeys.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "scenes/Scenes.h"
#include "vehicle/Car.h"

#include <cstdio>
#include <memory>
#include <ostream>

namespace courier {

namespace {

// Rounds to hundredths, so 83.456 gives "83.46 s". snprintf cuts text that is too long for the
// buffer instead of running past it.
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// The current run as a ghost, or false with the reason.
bool CurrentRun(GhostFile& out, std::string& why) {
    // Each lookup passes a null on to the next, so the single test below covers a missing script
    // object, level, car or driver. The HUD is tested as well because it hangs off the level
    // separately from the car.
    engine::GameObject* script = engine::GameObject::Find("scriptObject");
    gameplay* level = script ? script->GetComponent<gameplay>() : nullptr;
    const controls* hud = level ? level->objControls.get() : nullptr;
    const Car* car = level ? level->objCar.get() : nullptr;
    const PlayerDriver* driver = car ? car->GetComponent<PlayerDriver>() : nullptr;
    if (!driver || !hud) {
        why = "this scene has no level being driven by the player";
        return false;
    }
    out.type = menu::selectedType;
    out.vehicle = PrefKeys::selectedcar.Get();
    out.level = menu::selectedLevel;
    out.courseVersion = level->courseVersion;
    // The replay reads a negative step as a recording without a finish, so a run may be saved
    // before it ends.
    out.finishStep = driver->finishStep();
    // The raw tick count goes into a millisecond field, which relies on the stopwatch's duration
    // counting milliseconds.
    out.timeMs = static_cast<int>(hud->tsTotalTime.count());
    out.inputs = driver->recording();
    return true;
}

}  // namespace

// StopHeadlessDrive shuts these down in the reverse order, so a subsystem added here needs its
// counterpart at the mirrored place there.
void StartHeadlessDrive() {
    engine::Input::Install();
    engine::Render::Install(engine::RenderBackendKind::Null);
    engine::Audio::Init(engine::AudioMode::Null);
    engine::Physics::Install();
    engine::Tween::Install();
}

// The scenes go first, while the subsystems their objects may use are still running.
void StopHeadlessDrive() {
    engine::SceneManager::Reset();
    engine::Tween::Shutdown();
    engine::Physics::Shutdown();
    engine::Audio::Shutdown();
    engine::Render::Shutdown();
    engine::Input::Shutdown();
}

int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: courier-drive replay FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    const engine::FileBytes file = engine::ReadFile(path, engine::FileLimits::kSaveData);
    GhostFile ghost;
    std::string why;
    // Decode runs only when the read succeeded. The message below follows the same split: the
    // file's own error for a failed read, the decoder's reason for a refused ghost.
    if (!file || !ghost.Decode(file.bytes, why)) {
        err << "replay " << path << ": " << (file ? why : file.error) << '\n';
        return 1;
    }

    // The engine starts only once the file is accepted, so the early returns above have nothing to
    // stop.
    StartHeadlessDrive();
    RegisterScenes();
    // No menu runs here, so its choices and the stored car are set by hand, before the scene that
    // depends on them is loaded.
    menu::selectedType = ghost.type;
    menu::gameMode = ghost.type == 1 ? GameMode::Adult : GameMode::Kids;
    menu::selectedLevel = ghost.level;
    PrefKeys::selectedcar.Set(ghost.vehicle);
    PrefKeys::ghosts.Set(0);  // the store is in memory: no ghost of its own beside the replay

    // Failure is the starting value: a branch that only sets the line exits with 1.
    int code = 1;
    // The text also picks the stream at the end: a line starting with "finish at" goes to out even
    // when the step differs, while "no finish" and the refusals go to err.
    std::string line;
    if (!engine::SceneManager::LoadSceneNow("gameplay")) {
        line = "the driving screen could not be built (see the log)";
    } else {
        engine::GameObject* script = engine::GameObject::Find("scriptObject");
        gameplay* level = script ? script->GetComponent<gameplay>() : nullptr;
        engine::GameObject* vehicle = engine::GameObject::Find("Player" + std::to_string(ghost.vehicle));
        Car* car = vehicle ? vehicle->GetComponent<Car>() : nullptr;
        if (!level || !car) {
            line = "the driving screen has no vehicle " + std::to_string(ghost.vehicle);
        } else if (level->courseVersion != ghost.courseVersion) {
            line = "it was recorded on another version of the course; refused";
        } else {
            // The count must be read before the next statement moves the inputs out of the ghost.
            // The finish step and time used further down are untouched by that move.
            const int steps = ghost.inputs.steps();
            auto* driver = vehicle->AddComponent<GhostDriver>(std::make_shared<InputRecording>(std::move(ghost.inputs)));
            car->driver = driver;  // before the scene's first physics step
            const float step = engine::Time::fixedDeltaTime();
            // The recording's length in frames at 60 per second, plus 120 frames (two seconds) of
            // grace. With a fixed step of 0.02 s, 3000 steps last 60 s, which gives 3600 + 120 =
            // 3720 frames. The limit ends the loop when the car never finishes.
            const long frames = static_cast<long>(static_cast<float>(steps) * step * 60.0f) + 120;
            for (long f = 0; f < frames && driver->finishedAt() < 0; ++f) engine::FrameLoop::RunFrame(1.0f / 60.0f);
            const int at = driver->finishedAt();
            const std::string recorded = ghost.finishStep < 0 ? "recorded without a finish"
                                                              : "recorded at step " + std::to_string(ghost.finishStep) + " (" +
                                                                    Seconds(ghost.timeMs / 1000.0) + " on the level clock)";
            if (at < 0)
                line = "no finish in " + std::to_string(steps) + " steps; " + recorded;
            else
                line = "finish at step " + std::to_string(at) + " (" + Seconds(at * static_cast<double>(step)) +
                       " on the physics clock); " + recorded;
            // The test for at >= 0 matters when neither run finished: two negative steps could be
            // equal, yet that is not a reproduced finish. Steps are compared rather than times,
            // because the two times come from different clocks.
            code = at >= 0 && at == ghost.finishStep ? 0 : 1;
        }
    }
    (code == 0 ? out : (line.find("finish at") == 0 ? out : err)) << "replay " << path << ": " << line << '\n';

    // Every branch after the start comes through here, a failed scene load included, so start and
    // stop stay paired.
    StopHeadlessDrive();
    engine::FrameLoop::ClearHooks();
    return code;
}

void RegisterRecordCommand() {
    using engine::ScriptedFeed;
    // The outer function checks the arguments, reporting misuse through e and an empty executor.
    // The returned one does the work when the script runs the command.
    ScriptedFeed::RegisterCommand("record", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        if (a.size() < 1) {
            e = "usage: record FILE";
            return {};
        }
        // The path is copied into the executor, which runs after the argument list has been
        // handled. Taking the rest of the line lets a path contain spaces.
        return [path = a.Rest(0)](ScriptedFeed::Context& c) {
            GhostFile ghost;
            std::string why;
            // Saving is tried only after the run has been read, so a failed lookup leaves no
            // partial ghost file behind.
            if (!CurrentRun(ghost, why)) c.Fail("record: " + why);
            else if (!ghost.Save(path)) c.Fail("record: " + path + " could not be written");
            return ScriptedFeed::Step::Next;
        };
    });
}

}  // namespace courier
