// The level commands read the level controller and the HUD's stopwatch, never write them.
#include "dev/LevelCommands.h"

#include "engine/core/GameObject.h"
#include "engine/automation/ScriptedFeed.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace courier {

namespace {

using engine::ScriptedFeed;

// The level table's limit and base for the chosen vehicle, with its adjustment.
void Adjusted(int level, int vehicle, int& limit, int& base) {
    // This limit includes the vehicle's extra seconds, unlike the "limits" that print-levels
    // writes, which are the bare table values.
    limit = gameplay::TimeLimit(level, vehicle);
    base = gameplay::LevelScore(level, vehicle, 0.0);  // a time within the limit earns the whole base
}

// Builds the whole line from the live scene and the stored choices. An empty string means there is
// no level controller or HUD, and print-level turns that into a script failure.
std::string Report() {
    engine::GameObject* script = engine::GameObject::Find("scriptObject");
    engine::GameObject* ui = engine::GameObject::Find("controlsUI");
    gameplay* level = script ? script->GetComponent<gameplay>() : nullptr;
    controls* hud = ui ? ui->GetComponent<controls>() : nullptr;
    if (!level || !hud) return {};
    const char* result = "driving";
    // The flag only says that the level has ended. The visible "cleared" popup tells success from
    // failure, so an ended level without that popup counts as failed.
    if (gameplay::isGameStopped) {
        const engine::GameObject* cleared = level->popupLevelCleared.get();
        result = cleared && cleared->activeSelf() ? "cleared" : "failed";
    }
    const int v = PrefKeys::selectedcar.Get();
    // Levels count from 0 in the code and from 1 in the printed line: index 0 is reported as level
    // 1.
    const int l = menu::selectedLevel;
    // The conversion to floating seconds keeps the fraction: 83456 ms becomes 83.456. The score is
    // worked out from this value, not from the rounded text.
    const double seconds = std::chrono::duration<double>(hud->tsTotalTime).count();
    int limit = 0, base = 0;
    Adjusted(l, v, limit, base);
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    return std::string("level ") + result + " vehicle " + std::to_string(v) + " level " + std::to_string(l + 1) + " mode " +
           (menu::selectedType == 1 ? "adult" : "kids") + " control " + std::to_string(PrefKeys::GameControl.Get()) +
           " time " + time + " limit " + std::to_string(limit) + " base " + std::to_string(base) + " score " +
           std::to_string(gameplay::LevelScore(l, v, seconds));
}

}  // namespace

void RegisterLevelCommands() {
    ScriptedFeed::RegisterCommand("wait-level-end", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        float timeout = 600.0f;
        if (a.size() > 1) {
            e = "usage: wait-level-end [TIMEOUT]";
            return {};
        }
        // ParseFloat's own message takes precedence. The range message is used only when e is
        // still empty, as for a number that parses but is 0 or less.
        if (a.size() == 1 && (!ScriptedFeed::ParseFloat(a.words[0], timeout, e) || timeout <= 0.0f)) {
            if (e.empty()) e = "wait-level-end: TIMEOUT must be above 0";
            return {};
        }
        return [timeout](ScriptedFeed::Context& c) {
            // The flag is static and can be read with no level present, so the driving screen's
            // script object must exist too before the wait is over.
            if (gameplay::isGameStopped && engine::GameObject::Find("scriptObject")) return ScriptedFeed::Step::Next;
            // The small tolerance lets a sum of frame times that lands just short of the timeout
            // count as having reached it, instead of waiting one more frame.
            if (c.elapsed + 1e-6 >= timeout) c.Fail("wait-level-end: the level did not end within " + std::to_string(timeout) + " s");
            return ScriptedFeed::Step::Wait;
        };
    });
    ScriptedFeed::RegisterCommand("print-level", [](const ScriptedFeed::Args& a, std::string& e) -> ScriptedFeed::Executor {
        if (a.size() != 0) {
            e = "usage: print-level";
            return {};
        }
        // The lookup happens when the command runs, not when it is registered or parsed, so it
        // reports the scene of that moment.
        return [](ScriptedFeed::Context& c) {
            const std::string line = Report();
            if (line.empty()) c.Fail("print-level: this scene has no level controller and HUD");
            else c.Out() << line << '\n';
            return ScriptedFeed::Step::Next;
        };
    });
}

}  // namespace courier
