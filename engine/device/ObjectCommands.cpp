// tap, press, release and drag: script commands that aim a finger at a scene object.
#include "engine/device/ObjectCommands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace engine {

namespace {

using Args = ScriptedFeed::Args;
using Step = ScriptedFeed::Step;
using Context = ScriptedFeed::Context;
using Executor = ScriptedFeed::Executor;

// Fingers held by `press`, by the name the script gave.
struct HeldFingers {
    std::map<std::string, int, std::less<>> byName;
};
std::map<std::string, int, std::less<>>& Held() { return Engine::Current().Get<HeldFingers>().byName; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Whether an object by that name or path exists but is switched off (Find only sees active ones).
bool ExistsInactive(std::string_view nameOrPath) {
    std::string_view p = nameOrPath;
    const bool rooted = !p.empty() && p.front() == '/';
    if (rooted) p.remove_prefix(1);
    const auto slash = p.find('/');
    for (const auto& go : Scene::Active().objects()) {
        if (go->destroyPending()) continue;
        if (slash == std::string_view::npos) {
            if (go->name() == p && (!rooted || !go->transform().parent())) return true;
        } else if (!go->transform().parent() && go->name() == p.substr(0, slash) &&
                   go->transform().Find(p.substr(slash + 1))) {
            return true;
        }
    }
    return false;
}

// The smallest finger id that neither the devices nor a pending landing use.
int FreeFinger() {
    for (int id = 0;; ++id) {
        if (Input::IsFingerDown(id)) continue;
        const auto& t = Input::uncapturedTouches();
        if (std::any_of(t.begin(), t.end(), [id](const Touch& x) { return x.fingerId == id; })) continue;
        return id;
    }
}

bool Centre(const char* cmd, const std::string& name, Vector2& point, std::string& why) {
    Rect r;
    if (!ObjectCommands::ScreenRect(name, r, why)) {
        why = std::string(cmd) + ": " + why;
        return false;
    }
    point = r.center();
    return true;
}

bool NameArg(const Args& a, const char* usage, std::string& name, std::string& e) {
    name = a.Rest(0);
    if (name.empty()) {
        e = std::string("usage: ") + usage;
        return false;
    }
    return true;
}

Executor Tap(const Args& a, std::string& e) {
    std::string name;
    if (!NameArg(a, "tap NAME", name, e)) return {};
    auto finger = std::make_shared<int>(-1);
    return [name, finger](Context& c) {
        if (*finger < 0) {
            Vector2 p;
            std::string why;
            if (!Centre("tap", name, p, why)) {
                c.Fail(why);
                return Step::Next;
            }
            *finger = FreeFinger();
            Input::FeedTouchDown(*finger, p);
            return Step::Wait;
        }
        Input::FeedTouchUp(*finger);
        *finger = -1;  // the command can run again if the script loops back
        return Step::Next;
    };
}

Executor Press(const Args& a, std::string& e) {
    std::string name;
    if (!NameArg(a, "press NAME", name, e)) return {};
    return [name](Context& c) {
        auto& held = Held();
        const auto it = held.find(name);
        if (it != held.end() && Input::IsFingerDown(it->second)) {
            c.Fail("press: " + Quoted(name) + " is already pressed (finger " + std::to_string(it->second) + ")");
            return Step::Next;
        }
        Vector2 p;
        std::string why;
        if (!Centre("press", name, p, why)) {
            c.Fail(why);
            return Step::Next;
        }
        const int id = FreeFinger();
        Input::FeedTouchDown(id, p);
        held[name] = id;
        return Step::Next;
    };
}

Executor Release(const Args& a, std::string& e) {
    std::string name;
    if (!NameArg(a, "release NAME", name, e)) return {};
    return [name](Context& c) {
        auto& held = Held();
        const auto it = held.find(name);
        if (it == held.end()) {
            c.Fail("release: " + Quoted(name) + " is not pressed");
            return Step::Next;
        }
        const int id = it->second;
        held.erase(it);
        if (!Input::IsFingerDown(id)) {
            c.Fail("release: the finger on " + Quoted(name) + " (finger " + std::to_string(id) + ") was already lifted");
            return Step::Next;
        }
        Input::FeedTouchUp(id);
        return Step::Next;
    };
}

Executor Drag(const Args& a, std::string& e) {
    const char* usage = "usage: drag NAME DX DY SECONDS";
    if (a.size() < 4) {
        e = usage;
        return {};
    }
    const std::size_t n = a.size();
    float dx = 0, dy = 0, seconds = 0;
    if (!ScriptedFeed::ParseFloat(a.words[n - 3], dx, e) || !ScriptedFeed::ParseFloat(a.words[n - 2], dy, e) ||
        !ScriptedFeed::ParseFloat(a.words[n - 1], seconds, e)) {
        e = "drag: " + e;
        return {};
    }
    if (seconds < 0.0f) {
        e = "drag: SECONDS can't be negative";
        return {};
    }
    // The name is everything before the three numbers.
    const std::string name = n == 4 ? a.words[0] : a.line.substr(a.starts[0], a.ends[n - 4] - a.starts[0]);
    struct State {
        int finger = -1;
        Vector2 start{0};
        bool arrived = false;
    };
    auto st = std::make_shared<State>();
    const Vector2 delta(dx, dy);
    return [name, delta, seconds, st](Context& c) {
        State& s = *st;
        if (s.finger < 0) {
            std::string why;
            if (!Centre("drag", name, s.start, why)) {
                c.Fail(why);
                return Step::Next;
            }
            s.finger = FreeFinger();
            s.arrived = false;
            Input::FeedTouchDown(s.finger, s.start);
            return Step::Wait;
        }
        if (!Input::IsFingerDown(s.finger)) {
            c.Fail("drag: finger " + std::to_string(s.finger) + " on " + Quoted(name) + " was lifted before the drag ended");
            s.finger = -1;
            return Step::Next;
        }
        if (s.arrived) {
            // Up on the frame after the last move, so the move is seen on its own.
            Input::FeedTouchUp(s.finger);
            s.finger = -1;
            return Step::Next;
        }
        // The same hair of slack as `wait`, so frames that add up to SECONDS end the drag on that frame.
        const float t = seconds > 0.0f ? static_cast<float>(std::min(1.0, (c.elapsed + 1e-6) / seconds)) : 1.0f;
        Input::FeedTouchMove(s.finger, s.start + delta * t);
        s.arrived = t >= 1.0f;
        return Step::Wait;
    };
}

// `wait-object NAME [TIMEOUT]`: a popup or a button that comes up later (a level's result popup).
Executor WaitObject(const Args& a, std::string& e) {
    const char* usage = "usage: wait-object NAME [TIMEOUT]";
    if (a.size() < 1) {
        e = usage;
        return {};
    }
    float timeout = 10.0f;
    std::string name = a.Rest(0);
    // With two words or more, a last word that reads as a number is the timeout: "wait-object 12"
    // waits for an object named 12, "wait-object 12 5" for it for five seconds.
    if (a.size() >= 2) {
        std::string ignored;
        if (ScriptedFeed::ParseFloat(a.words[a.size() - 1], timeout, ignored)) {
            if (!(timeout > 0.0f)) {
                e = "wait-object: TIMEOUT must be above 0";
                return {};
            }
            name = a.line.substr(a.starts[0], a.ends[a.size() - 2] - a.starts[0]);
        } else {
            timeout = 10.0f;
        }
    }
    return [name, timeout](Context& c) {
        if (GameObject::Find(name)) return Step::Next;
        if (c.elapsed + 1e-6 >= timeout) {
            std::ostringstream seconds;
            seconds << timeout;
            c.Fail("wait-object: " + Quoted(name) + (ExistsInactive(name) ? " stayed inactive" : " did not appear") +
                   " within " + seconds.str() + " s");
        }
        return Step::Wait;
    };
}

}  // namespace

bool ObjectCommands::ScreenRect(std::string_view nameOrPath, Rect& rect, std::string& why) {
    GameObject* go = GameObject::Find(nameOrPath);
    if (!go) {
        why = ExistsInactive(nameOrPath) ? Quoted(nameOrPath) + " is inactive" : "no object " + Quoted(nameOrPath);
        return false;
    }
    std::vector<Renderer*> renderers;
    go->GetComponentsInChildren<Renderer>(renderers);
    bool any = false;
    Bounds box;
    for (Renderer* r : renderers) {
        if (!r->enabled()) continue;
        const Bounds b = r->bounds();
        if (!any) box = b;
        else box.Encapsulate(b);
        any = true;
    }
    if (!any) {
        why = Quoted(nameOrPath) + " has no renderer to aim at";
        return false;
    }
    std::vector<Camera*> cameras;
    Camera::GetAllCameras(cameras);
    Camera* cam = nullptr;
    for (Camera* c : cameras)
        if (c->SeesLayer(go->layer())) cam = c;  // by depth: the last one draws on top
    if (!cam) {
        why = "no camera renders layer " + std::to_string(go->layer()) + " of " + Quoted(nameOrPath);
        return false;
    }
    // Project the box's corners that lie in front of the camera.
    const Vector3 mn = box.min(), mx = box.max();
    Vector2 lo(0), hi(0);
    bool seen = false;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const Vector3 s = cam->WorldToScreenPoint(corner);
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || (!cam->orthographic && s.z <= 0.0f)) continue;
        const Vector2 p(s.x, s.y);
        lo = seen ? glm::min(lo, p) : p;
        hi = seen ? glm::max(hi, p) : p;
        seen = true;
    }
    // What is on the screen and inside the camera's viewport.
    const Rect view = cam->pixelRect();
    const Vector2 vlo(std::max(0.0f, view.xMin()), std::max(0.0f, view.yMin()));
    const Vector2 vhi(std::min(static_cast<float>(Screen::width()), view.xMax()),
                      std::min(static_cast<float>(Screen::height()), view.yMax()));
    lo = glm::max(lo, vlo);
    hi = glm::min(hi, vhi);
    if (!seen || lo.x > hi.x || lo.y > hi.y) {
        why = Quoted(nameOrPath) + " is off screen";
        return false;
    }
    rect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    // A rectangle that only touches the screen's far edges has no pixel to press.
    const Vector2 c = rect.center();
    if (c.x >= static_cast<float>(Screen::width()) || c.y >= static_cast<float>(Screen::height())) {
        why = Quoted(nameOrPath) + " is off screen";
        return false;
    }
    return true;
}

void ObjectCommands::Register() {
    ScriptedFeed::RegisterCommand("tap", Tap);
    ScriptedFeed::RegisterCommand("press", Press);
    ScriptedFeed::RegisterCommand("release", Release);
    ScriptedFeed::RegisterCommand("drag", Drag);
    ScriptedFeed::RegisterCommand("wait-object", WaitObject);
}

void ObjectCommands::Reset() { Held().clear(); }

}  // namespace engine
