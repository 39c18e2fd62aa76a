// The built-in script commands: time, keys, fingers, mouse, tilt, scenes, the store, objects, log.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/automation/ScriptedFeed.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>

namespace engine {

namespace {

using Args = ScriptedFeed::Args;
using Step = ScriptedFeed::Step;
using Context = ScriptedFeed::Context;
using Executor = ScriptedFeed::Executor;

constexpr float kDefaultSceneTimeout = 10.0f;  // seconds of unscaled time

// False with a usage line when the count of words is outside [min, max].
bool Count(const Args& a, std::size_t min, std::size_t max, const char* usage, std::string& error) {
    // size() counts the words after the command name, so "wait 2" has size 1. Parsers run this
    // check before they index a.words, and the short-circuit || in their conditions keeps that
    // order.
    if (a.size() < min || a.size() > max) {
        error = std::string("usage: ") + usage;
        return false;
    }
    return true;
}

// Parses one word and puts the command's name in front of the parser's message, so a bad word
// reads like: wait: malformed number "abc".
bool Float(const char* cmd, const std::string& w, float& v, std::string& error) {
    if (ScriptedFeed::ParseFloat(w, v, error)) return true;
    error = std::string(cmd) + ": " + error;
    return false;
}

// Both bounds are inclusive. A word that isn't a whole number is reported as malformed, and a
// number that parses but lies outside min..max gets the range message.
bool Int(const char* cmd, const std::string& w, int min, int max, int& v, std::string& error) {
    if (!ScriptedFeed::ParseInt(w, v, error)) {
        error = std::string(cmd) + ": " + error;
        return false;
    }
    if (v < min || v > max) {
        error = std::string(cmd) + ": " + w + " is outside " + std::to_string(min) + ".." + std::to_string(max);
        return false;
    }
    return true;
}

// KeyCode::None doubles as the "no such name" answer, so a script can't name that value as a key.
bool Key(const char* cmd, const std::string& w, KeyCode& k, std::string& error) {
    k = Input::KeyFromName(w);
    if (k != KeyCode::None) return true;
    error = std::string(cmd) + ": unknown key \"" + w + "\"";
    return false;
}

// Takes a name or a number: "right" and "1" both give 1. Other words fall through to Int, which
// accepts 0 to 2 and words the error.
bool Button(const char* cmd, const std::string& w, int& b, std::string& error) {
    if (w == "left") b = 0;
    else if (w == "right") b = 1;
    else if (w == "middle") b = 2;
    else return Int(cmd, w, 0, 2, b, error);
    return true;
}

// Runs while the script is parsed, so a scene has to be registered before the script is loaded, or
// its name is rejected as unknown.
bool Scene(const char* cmd, const std::string& name, std::string& error) {
    if (SceneManager::IsRegistered(name)) return true;
    error = std::string(cmd) + ": unknown scene \"" + name + "\"";
    return false;
}

// Highest finger ID the touch commands accept: 1023 parses, 1024 is a parse error.
constexpr int kMaxFingerId = 1023;

// Floats in their shortest form that reads back the same; -0 prints as 0.
std::string Num(float v) {
    char buf[32];
    // Adding positive zero turns -0 into 0 and leaves other values unchanged. to_chars writes no
    // terminating NUL, so the string is built from the end pointer it returns.
    const auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0f);
    return std::string(buf, r.ptr);
}

// Reads the value with the getter that matches its stored kind. Callers fetch the kind from the
// store first, so a missing key is handled before this point.
std::string PrefText(std::string_view key, PrefKind kind) {
    switch (kind) {
        case PrefKind::Int: return std::to_string(PlayerPrefs::GetInt(key));
        case PrefKind::Float: return Num(PlayerPrefs::GetFloat(key));
        case PrefKind::String: return PlayerPrefs::GetString(key);
    }
    return {};
}

// The time counts from the command's first call, not from the start of the script. "wait 0" is
// done on that first call, and the next command runs in the same frame.
Executor Wait(const Args& a, std::string& e) {
    float s = 0.0f;
    if (!Count(a, 1, 1, "wait SECONDS", e) || !Float("wait", a.words[0], s, e)) return {};
    if (s < 0.0f) {
        e = "wait: SECONDS can't be negative";
        return {};
    }
    // A hair of slack so 1/60 s frames that add up to the time end the wait on that frame.
    return [s](Context& c) { return c.elapsed + 1e-6 >= s ? Step::Next : Step::Wait; };
}

Executor WaitFrames(const Args& a, std::string& e) {
    int n = 0;
    if (!Count(a, 1, 1, "wait-frames N", e) || !Int("wait-frames", a.words[0], 0, 100000000, n, e)) return {};
    // With N = 2 the calls see frames 0, 1 and 2: the first two wait and the third goes on. N = 0
    // doesn't wait at all.
    return [n](Context& c) { return c.frames >= n ? Step::Next : Step::Wait; };
}

// Shared by key-down and key-up. Unlike the touch and mouse button commands it doesn't look at the
// current state, so pressing a held key again is passed on to Input as it is.
Executor KeyCommand(const Args& a, std::string& e, bool down) {
    const char* cmd = down ? "key-down" : "key-up";
    KeyCode k = KeyCode::None;
    if (!Count(a, 1, 1, down ? "key-down KEY" : "key-up KEY", e) || !Key(cmd, a.words[0], k, e)) return {};
    return [k, down](Context&) {
        Input::FeedKey(k, down);
        return Step::Next;
    };
}

// Malformed arguments stop the script from loading, but whether the finger is down depends on what
// ran before, so that is checked when the command runs.
Executor TouchDown(const Args& a, std::string& e) {
    int id = 0;
    float x = 0, y = 0;
    if (!Count(a, 3, 3, "touch-down ID X Y", e) || !Int("touch-down", a.words[0], 0, kMaxFingerId, id, e) ||
        !Float("touch-down", a.words[1], x, e) || !Float("touch-down", a.words[2], y, e))
        return {};
    return [id, x, y](Context& c) {
        if (Input::IsFingerDown(id)) c.Fail("touch-down: finger " + std::to_string(id) + " is already down");
        else Input::FeedTouchDown(id, Vector2(x, y));
        return Step::Next;
    };
}

// A move needs an earlier touch-down with the same ID. Without one the command fails the run
// instead of feeding a move for a finger that isn't there.
Executor TouchMove(const Args& a, std::string& e) {
    int id = 0;
    float x = 0, y = 0;
    if (!Count(a, 3, 3, "touch-move ID X Y", e) || !Int("touch-move", a.words[0], 0, kMaxFingerId, id, e) ||
        !Float("touch-move", a.words[1], x, e) || !Float("touch-move", a.words[2], y, e))
        return {};
    return [id, x, y](Context& c) {
        if (!Input::IsFingerDown(id)) c.Fail("touch-move: finger " + std::to_string(id) + " is not down");
        else Input::FeedTouchMove(id, Vector2(x, y));
        return Step::Next;
    };
}

// Takes no position: the finger lifts wherever the last touch-down or touch-move left it. Lifting
// a finger that isn't down fails the run.
Executor TouchUp(const Args& a, std::string& e) {
    int id = 0;
    if (!Count(a, 1, 1, "touch-up ID", e) || !Int("touch-up", a.words[0], 0, kMaxFingerId, id, e)) return {};
    return [id](Context& c) {
        if (!Input::IsFingerDown(id)) c.Fail("touch-up: finger " + std::to_string(id) + " is not down");
        else Input::FeedTouchUp(id);
        return Step::Next;
    };
}

Executor MouseDown(const Args& a, std::string& e) {
    int b = 0;
    float x = 0, y = 0;
    if (!Count(a, 3, 3, "mouse-down BUTTON X Y", e) || !Button("mouse-down", a.words[0], b, e) ||
        !Float("mouse-down", a.words[1], x, e) || !Float("mouse-down", a.words[2], y, e))
        return {};
    return [b, x, y](Context& c) {
        // Checked before anything is fed, so a failing mouse-down leaves the pointer where it was.
        if (Input::GetMouseButton(b)) {
            c.Fail("mouse-down: button " + std::to_string(b) + " is already down");
            return Step::Next;
        }
        // The position goes in before the button, so the press is fed with the pointer already at
        // X Y.
        Input::FeedMousePosition(Vector2(x, y));
        Input::FeedMouseButton(b, true);
        return Step::Next;
    };
}

// Needs no button held, so it serves for hovering as well as for dragging between mouse-down and
// mouse-up.
Executor MouseMove(const Args& a, std::string& e) {
    float x = 0, y = 0;
    if (!Count(a, 2, 2, "mouse-move X Y", e) || !Float("mouse-move", a.words[0], x, e) ||
        !Float("mouse-move", a.words[1], y, e))
        return {};
    return [x, y](Context&) {
        Input::FeedMousePosition(Vector2(x, y));
        return Step::Next;
    };
}

// Releases at the pointer's current position; to end a drag elsewhere, put a mouse-move before it.
// A button that isn't down fails the run.
Executor MouseUp(const Args& a, std::string& e) {
    int b = 0;
    if (!Count(a, 1, 1, "mouse-up BUTTON", e) || !Button("mouse-up", a.words[0], b, e)) return {};
    return [b](Context& c) {
        if (!Input::GetMouseButton(b)) c.Fail("mouse-up: button " + std::to_string(b) + " is not down");
        else Input::FeedMouseButton(b, false);
        return Step::Next;
    };
}

Executor Tilt(const Args& a, std::string& e) {
    float v[3] = {};
    // The count is checked first because the loop below indexes words 0 to 2.
    if (!Count(a, 3, 3, "tilt X Y Z", e)) return {};
    for (int i = 0; i < 3; ++i)
        if (!Float("tilt", a.words[static_cast<std::size_t>(i)], v[i], e)) return {};
    const Vector3 acc(v[0], v[1], v[2]);
    // The vector is fed once, on the frame the command runs, and the script goes straight on.
    return [acc](Context&) {
        Input::FeedAcceleration(acc);
        return Step::Next;
    };
}

Executor Orientation(const Args& a, std::string& e) {
    if (!Count(a, 1, 1, "orientation NAME", e)) return {};
    // Built once, on the first orientation command parsed. The error text below repeats these
    // names by hand, so a new entry has to be added in both places.
    static const std::map<std::string, DeviceOrientation, std::less<>> names = {
        {"unknown", DeviceOrientation::Unknown},
        {"portrait", DeviceOrientation::Portrait},
        {"portrait-upside-down", DeviceOrientation::PortraitUpsideDown},
        {"landscape-left", DeviceOrientation::LandscapeLeft},
        {"landscape-right", DeviceOrientation::LandscapeRight},
        {"face-up", DeviceOrientation::FaceUp},
        {"face-down", DeviceOrientation::FaceDown},
    };
    const auto it = names.find(a.words[0]);
    if (it == names.end()) {
        e = "orientation: unknown orientation \"" + a.words[0] +
            "\" (portrait, portrait-upside-down, landscape-left, landscape-right, face-up, face-down, unknown)";
        return {};
    }
    // Copies the enum value out, so the command holds the orientation itself rather than the
    // iterator or the word.
    const DeviceOrientation o = it->second;
    return [o](Context&) {
        Input::FeedDeviceOrientation(o);
        return Step::Next;
    };
}

// An unregistered name stops the script from loading, while a load that is refused fails the
// running script. The command doesn't wait for the scene to become active; follow it with
// wait-scene when later commands depend on that.
Executor LoadSceneCommand(const Args& a, std::string& e) {
    if (!Count(a, 1, 1, "load-scene NAME", e) || !Scene("load-scene", a.words[0], e)) return {};
    const std::string name = a.words[0];
    return [name](Context& c) {
        if (!SceneManager::LoadScene(name)) c.Fail("load-scene: scene \"" + name + "\" couldn't be loaded");
        return Step::Next;
    };
}

// Polls once per frame until the scene is active with no load pending. TIMEOUT is in seconds from
// the command's first call and defaults to kDefaultSceneTimeout; zero and negative values are
// rejected.
Executor WaitScene(const Args& a, std::string& e) {
    float timeout = kDefaultSceneTimeout;
    if (!Count(a, 1, 2, "wait-scene NAME [TIMEOUT]", e) || !Scene("wait-scene", a.words[0], e)) return {};
    if (a.size() == 2) {
        if (!Float("wait-scene", a.words[1], timeout, e)) return {};
        if (timeout <= 0.0f) {
            e = "wait-scene: TIMEOUT must be above 0";
            return {};
        }
    }
    const std::string name = a.words[0];
    return [name, timeout](Context& c) {
        // A pending load may be a reload of this very scene: wait for it to land.
        if (SceneManager::activeSceneName() == name && !SceneManager::loadPending()) return Step::Next;
        // Tested after the success check, so a scene that lands on the very frame the time runs
        // out still passes. The slack is the same as in wait.
        if (c.elapsed + 1e-6 >= timeout)
            c.Fail("wait-scene: scene \"" + name + "\" was not loaded within " + Num(timeout) + " s (the scene is \"" +
                   SceneManager::activeSceneName() + "\")");
        // Also reached after Fail; the runner looks at the failure before the step, so this Wait
        // doesn't keep a timed-out command going.
        return Step::Wait;
    };
}

// The kind word decides how the rest of the line is read: a string takes everything after it,
// spaces included, while int and float take exactly one word. Values are converted at parse time,
// so a bad number is found before the script starts.
Executor SetPref(const Args& a, std::string& e) {
    const char* usage = "set-pref KEY int|float|string VALUE";
    PrefKind kind = PrefKind::Int;
    // Just a lower bound here, since a string value may span several words. An empty string has to
    // be written as "", which still counts as a word.
    if (a.size() < 3) {
        e = std::string("usage: ") + usage;
        return {};
    }
    if (!ParsePrefKind(a.words[1], kind)) {
        e = "set-pref: unknown kind \"" + a.words[1] + "\" (int, float or string)";
        return {};
    }
    const std::string key = a.words[0];
    if (kind == PrefKind::String) {
        // For set-pref name string Red Fox the value is Red Fox. A single quoted word loses its
        // quotes, but quotes among several words stay in the value.
        const std::string value = a.Rest(2);
        return [key, value](Context&) {
            PlayerPrefs::SetString(key, value);
            return Step::Next;
        };
    }
    if (a.size() != 3) {
        e = std::string("usage: ") + usage;
        return {};
    }
    if (kind == PrefKind::Int) {
        int v = 0;
        // The full int range means the bounds reject nothing; the helper is used for its parsing
        // and its "set-pref:" prefix. A number too large for int is reported as malformed.
        if (!Int("set-pref", a.words[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, e)) return {};
        return [key, v](Context&) {
            PlayerPrefs::SetInt(key, v);
            return Step::Next;
        };
    }
    float v = 0.0f;
    if (!Float("set-pref", a.words[2], v, e)) return {};
    return [key, v](Context& c) {
        if (!PlayerPrefs::SetFloat(key, v)) c.Fail("set-pref: " + key + " was refused by the store");
        return Step::Next;
    };
}

// Compares according to the kind the store holds, not one named in the script. The check runs once
// and doesn't wait for the value to change.
Executor ExpectPref(const Args& a, std::string& e) {
    if (a.size() < 2) {
        e = "usage: expect-pref KEY VALUE";
        return {};
    }
    const std::string key = a.words[0];
    const std::string want = a.Rest(1);
    return [key, want](Context& c) {
        PrefKind kind = PrefKind::Int;
        // A key that isn't set fails here, before a getter could answer with a default that
        // happens to match.
        if (!PlayerPrefs::store().GetKind(key, kind)) {
            c.Fail("expect-pref: " + key + " is not set; expected " + want);
            return Step::Next;
        }
        const std::string have = PrefText(key, kind);
        bool same = false;
        std::string why;
        if (kind == PrefKind::Int) {
            int w = 0;
            // Compared as numbers, so 007 matches a stored 7. Text that doesn't parse counts as a
            // mismatch; the parse message in why is dropped because the failure line below shows
            // both values.
            same = ScriptedFeed::ParseInt(want, w, why) && w == PlayerPrefs::GetInt(key);
        } else if (kind == PrefKind::Float) {
            float w = 0.0f;
            const float h = PlayerPrefs::GetFloat(key);
            // The tolerance is absolute up to 1 and relative above it: expecting 0.5 allows a
            // difference of 0.000001, expecting 2000 allows 0.002.
            same = ScriptedFeed::ParseFloat(want, w, why) && std::fabs(w - h) <= 1e-6f * std::max(1.0f, std::fabs(w));
        } else {
            same = have == want;
        }
        if (!same)
            c.Fail("expect-pref: " + key + " is " + std::string(PrefKindName(kind)) + " " + have + "; expected " + want);
        return Step::Next;
    };
}

// An unset key is not a failure: the line then ends after the key, and the log says why. A program
// reading the output can tell the cases apart by the missing value.
Executor PrintPref(const Args& a, std::string& e) {
    if (!Count(a, 1, 1, "print-pref KEY", e)) return {};
    const std::string key = a.words[0];
    return [key](Context& c) {
        PrefKind kind = PrefKind::Int;
        if (!PlayerPrefs::store().GetKind(key, kind)) {
            c.Out() << "pref " << key << std::endl;
            Log::Info("print-pref: " + key + " is not set");
        } else {
            // endl flushes, so a program reading the output through a pipe gets the line while the
            // game is still running.
            c.Out() << "pref " << key << ' ' << PrefText(key, kind) << std::endl;
        }
        return Step::Next;
    };
}

// Shared by print-position and print-rotation. The path is the raw rest of the line, so object
// names may hold spaces without quotes.
Executor PrintTransform(const Args& a, std::string& e, bool rotation) {
    const char* cmd = rotation ? "print-rotation" : "print-position";
    if (a.size() == 0) {
        e = std::string("usage: ") + cmd + " PATH";
        return {};
    }
    const std::string path = a.Rest(0);
    // cmd points at a string literal, so the captured pointer stays valid after the parser
    // returns. The object is looked up when the command runs, because it may not exist yet when
    // the script is parsed.
    return [path, rotation, cmd](Context& c) {
        GameObject* go = GameObject::Find(path);
        if (!go) {
            c.Fail(std::string(cmd) + ": no object \"" + path + "\"");
            return Step::Next;
        }
        const Vector3 v = rotation ? go->transform().eulerAngles() : go->transform().position();
        c.Out() << (rotation ? "rotation " : "position ") << path << ' ' << Num(v.x) << ' ' << Num(v.y) << ' '
                << Num(v.z) << std::endl;
        return Step::Next;
    };
}

Executor ExpectLog(const Args& a, std::string& e) {
    const std::string text = a.Rest(0);
    // Catches both a missing argument and a lone "", since an empty text would give the search
    // nothing to look for.
    if (text.empty()) {
        e = "usage: expect-log TEXT";
        return {};
    }
    return [text](Context& c) {
        // Asks once, about what has been logged so far. A line expected later needs a wait before
        // this command.
        if (!Log::Contains(text)) c.Fail("expect-log: no log line contains \"" + text + "\"");
        return Step::Next;
    };
}

Executor Screenshot(const Args& a, std::string& e) {
    const std::string path = a.Rest(0);
    if (path.empty()) {
        e = "usage: screenshot FILE";
        return {};
    }
    return [path](Context& c) {
        // An empty handler means there is nothing to take the picture with. That is logged and the
        // script goes on, so one script can serve both windowed and headless runs; a handler that
        // returns false does fail the run.
        if (!c.screenshot) Log::Info("screenshot " + path + ": no screenshot in headless runs");
        else if (!c.screenshot(path)) c.Fail("screenshot: " + path + " could not be taken");
        return Step::Next;
    };
}

// app-pause / app-resume: the app going to the background and back, as the system would send it.
// The script runs on while paused; a pause while paused or a resume while running is one log line.
Executor AppLifecycle(const Args& a, std::string& e, bool pause) {
    if (!Count(a, 0, 0, pause ? "app-pause" : "app-resume", e)) return {};
    return [pause](Context&) {
        if (pause) Application::Pause("app-pause");
        else Application::Resume("app-resume");
        return Step::Next;
    };
}

Executor Quit(const Args& a, std::string& e) {
    int code = 0;
    if (!Count(a, 0, 1, "quit [CODE]", e)) return {};
    // CODE defaults to 0 and is held to 0..255, the range a POSIX exit status can carry.
    if (a.size() == 1 && !Int("quit", a.words[0], 0, 255, code, e)) return {};
    return [code](Context& c) {
        Application::Quit(code);
        // Finish makes the runner stop before its end-of-script step, so the Quit(0) issued there
        // for headless runs doesn't follow this code, and commands after quit don't run.
        c.Finish();
        return Step::Next;
    };
}

}  // namespace

// Fills the table that maps a command name to its parser. A parser runs once per script line at
// load time, checks the words and returns a closure holding the converted values; the runner then
// calls that closure until it returns Next. Parsers that take an extra bool are wrapped in lambdas
// to fit the two-argument Parser type. The names are repeated in the usage and error texts, so
// rename them together.
void AddBuiltinScriptCommands(std::map<std::string, ScriptedFeed::Parser, std::less<>>& t) {
    t["wait"] = Wait;
    t["wait-frames"] = WaitFrames;
    t["key-down"] = [](const Args& a, std::string& e) { return KeyCommand(a, e, true); };
    t["key-up"] = [](const Args& a, std::string& e) { return KeyCommand(a, e, false); };
    t["touch-down"] = TouchDown;
    t["touch-move"] = TouchMove;
    t["touch-up"] = TouchUp;
    t["mouse-down"] = MouseDown;
    t["mouse-move"] = MouseMove;
    t["mouse-up"] = MouseUp;
    t["tilt"] = Tilt;
    t["orientation"] = Orientation;
    t["load-scene"] = LoadSceneCommand;
    t["wait-scene"] = WaitScene;
    t["set-pref"] = SetPref;
    t["expect-pref"] = ExpectPref;
    t["print-pref"] = PrintPref;
    t["print-position"] = [](const Args& a, std::string& e) { return PrintTransform(a, e, false); };
    t["print-rotation"] = [](const Args& a, std::string& e) { return PrintTransform(a, e, true); };
    t["expect-log"] = ExpectLog;
    t["screenshot"] = Screenshot;
    t["app-pause"] = [](const Args& a, std::string& e) { return AppLifecycle(a, e, true); };
    t["app-resume"] = [](const Args& a, std::string& e) { return AppLifecycle(a, e, false); };
    t["quit"] = Quit;
}

}  // namespace engine
