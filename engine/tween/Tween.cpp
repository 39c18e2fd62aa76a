// The tween list, advanced once per frame in the tween phase.
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenAlpha.h"

#include "engine/math/EaseCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Holds the running tweens in one list, kept in state taken from the current Engine, and advances
// them once per tween phase. The public starters check their input, build a Running record and
// pass it to Add, which retires overlapping tweens before appending the new one. Step, hooked into
// the frame loop by Install, moves each clock, lets Begin take start values once the delay is
// over, writes through Apply and hands finished tweens to Complete. Callbacks can call back into
// this API during that pass, so stopping only marks an entry dead, and Sweep erases dead entries
// when no pass is under way.
constexpr unsigned kAllAxes = 7u;
// Room for every tween the screens run at once, so the steady frame never grows the list.
constexpr std::size_t kReserved = 256;
// 1/60 s frames do not sum exactly to a duration; this keeps the last frame from running one late.
constexpr float kEndTolerance = 1e-5f;

// X, Y and Z give 1, 2 and 4, which together make kAllAxes. Blend tests the same bits by vector
// index, so the order of TweenAxis must match the component order.
unsigned AxisBit(TweenAxis a) { return 1u << static_cast<unsigned>(a); }

// One tween, from its start until Sweep erases it. Starters fill goal and Begin turns it into from
// and to; value tweens are given from and to directly. Alpha and value tweens use only the x
// component.
struct Running {
    TweenProperty property = TweenProperty::Value;
    unsigned axes = kAllAxes;
    TweenEase ease = TweenEase::Default;
    bool local = false;
    bool pingPong = false;
    bool ignoreTimeScale = false;
    bool rotateBy = false;
    // Tells a value tween made without an owner from one whose owner was destroyed: target reads
    // null in both cases, but only the second must end.
    bool hasOwner = false;
    bool begun = false;  // start values taken (after the delay)
    // A dead entry stays in the list until Sweep, so code that walks the list has to skip it.
    bool dead = false;
    bool wroteRotation = false;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // since the tween was made, delay included
    Ref<GameObject> target;
    Vector3 goal{0};  // what the caller asked for (a target, or the turn for RotateBy)
    Vector3 from{0};
    Vector3 to{0};
    // The Euler angles this tween last wrote, reused while nobody else turned the object, so a
    // decomposition at a gimbal pole cannot swap the other two angles mid-tween.
    Quaternion lastRotation{1, 0, 0, 0};
    Vector3 lastEuler{0};
    std::function<void(float)> onUpdate;
    std::string valueName;
    Ref<Component> completeTarget;
    std::string completeName;
    std::any completeArgument;
    std::function<void()> completeCall;
};

struct State {
    std::vector<Running> list;
    int hookId = 0;
    bool installed = false;
    // True while Step walks the list by index. Stops made in that time leave the erasing to the
    // end of the pass.
    bool stepping = false;
    State() { list.reserve(kReserved); }
};

State& S() { return Engine::Current().Get<State>(); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bad timing values are a caller's mistake: say so once and run with the nearest sound value.
void SanitiseTiming(Running& r, const TweenArgs& args, const char* op) {
    r.duration = args.duration;
    r.delay = args.delay;
    // The negated test also catches NaN, for which every comparison is false. An infinite duration
    // passes, and the tween then never finishes, since its fraction stays 0.
    if (!(r.duration >= 0.0f)) {
        Log::Warning(std::string("Tween.") + op + ": duration " + std::to_string(args.duration) +
                     " is not a non-negative number; using 0");
        r.duration = 0.0f;
    }
    // Unlike the duration, an infinite delay is refused, as the tween would never begin.
    if (!(r.delay >= 0.0f) || !std::isfinite(r.delay)) {
        Log::Warning(std::string("Tween.") + op + ": delay " + std::to_string(args.delay) +
                     " is not a non-negative number; using 0");
        r.delay = 0.0f;
    }
    r.pingPong = args.pingPong;
    // Step divides by the duration and by twice the duration when looping, so zero must not get
    // through. This test comes after the corrections above and sees the duration that will be
    // used.
    if (r.pingPong && !(r.duration > 0.0f && std::isfinite(r.duration))) {
        Log::Warning(std::string("Tween.") + op + ": a back-and-forth loop needs a positive finite duration; running once");
        r.pingPong = false;
    }
}

// Whether a new tween replaces an old one on the same target. Moves on X (bit 1) and Y (bit 2)
// share no bit and run side by side, while a full-vector move (7) replaces both. Value tweens
// clash only through equal, non-empty names.
bool Overlaps(const Running& a, const Running& b) {
    if (a.property != b.property) return false;
    if (a.property == TweenProperty::Value) return !a.valueName.empty() && a.valueName == b.valueName;
    return (a.axes & b.axes) != 0;
}

// Replaced tweens end without their completion, and at once, even if the new one still has a delay
// to wait; the property then rests where it was until the delay is over.
bool Add(Running r, const TweenArgs& args, const char* op) {
    SanitiseTiming(r, args, op);
    r.ease = args.ease;
    r.ignoreTimeScale = args.ignoreTimeScale;
    r.completeTarget = args.onCompleteTarget;
    r.completeName = args.onComplete;
    r.completeArgument = args.onCompleteArgument;
    r.completeCall = args.onCompleteCall;
    // Only a warning: the tween still runs, and onCompleteCall is still made at its end.
    if (!r.completeName.empty() && !r.completeTarget) {
        Log::Warning(std::string("Tween.") + op + ": completion \"" + r.completeName +
                     "\" has no target component; it will not be called");
    }
    State& s = S();
    GameObject* self = r.target.get();
    // Value tweens without an owner are compared among themselves, with self null on both sides.
    // The hasOwner test keeps them apart from entries whose owner has been destroyed.
    if (self || r.property == TweenProperty::Value) {
        for (Running& other : s.list) {
            if (!other.dead && other.target.get() == self && other.hasOwner == r.hasOwner && Overlaps(other, r)) {
                other.dead = true;
            }
        }
    }
    // Appending can move the whole list, so a reference to an entry must be taken again after
    // anything that may start a tween.
    s.list.push_back(std::move(r));
    return true;
}

bool CheckTarget(GameObject* target, const char* op) {
    if (target) return true;
    Log::Warning(std::string("Tween.") + op + ": no target object; nothing to tween");
    return false;
}

bool CheckValue(const Vector3& v, const char* op) {
    if (Finite(v)) return true;
    Log::Warning(std::string("Tween.") + op + ": target value is not a finite number; nothing to tween");
    return false;
}

// Reads the property's present value: the tween starts from wherever the object stands once its delay is over.
void Begin(Running& r, GameObject* go) {
    r.begun = true;
    if (r.property == TweenProperty::Value) return;  // from and to were given
    Transform& t = go->transform();
    switch (r.property) {
        case TweenProperty::Scale:
            r.from = t.localScale();
            r.to = r.goal;
            break;
        case TweenProperty::Position:
            r.from = r.local ? t.localPosition() : t.position();
            r.to = r.goal;
            break;
        case TweenProperty::Rotation:
            r.from = r.local ? t.localEulerAngles() : t.eulerAngles();
            for (int i = 0; i < 3; ++i) {
                // RotateTo adds the shortest signed turn: from 350 to a goal of 10 the difference
                // is 20, so to becomes 370 and the object does not swing back through 180.
                // RotateBy adds the goal as it is, so 720 from 30 ends at 750, two whole turns.
                r.to[i] = r.rotateBy ? r.from[i] + r.goal[i] : r.from[i] + Math::DeltaAngle(r.from[i], r.goal[i]);
            }
            break;
        case TweenProperty::Alpha: {
            float a = 0.0f;
            // On failure a keeps its 0 and the tween goes on, so its completion still runs.
            if (!TweenAlpha::Read(*go, a)) {
                Log::Warning("Tween.FadeTo: \"" + go->name() + "\" has no renderer material or text mesh to fade");
            }
            r.from = Vector3(a);
            r.to = r.goal;
            break;
        }
        case TweenProperty::Value:
            break;
    }
}

// Axes outside the mask keep their current value, which lets other tweens or code move them
// meanwhile. The fraction is not clamped: from 2 to 4 at 1.1 gives 4.2, as an overshooting curve
// needs.
Vector3 Blend(const Running& r, const Vector3& current, float e) {
    Vector3 v = current;
    for (int i = 0; i < 3; ++i) {
        if (r.axes & (1u << i)) v[i] = r.from[i] + (r.to[i] - r.from[i]) * e;
    }
    return v;
}

void LogValueException(GameObject* go, const char* what) {
    std::string line = "Exception in a value tween's update";
    if (go) line += " on \"" + go->name() + "\"";
    if (what) line += std::string(": ") + what;
    Log::Error(line + "; tween stopped");
}

// Writes the value at eased fraction e. False when the tween must end at once (its callback threw).
bool Apply(Running& r, GameObject* go, float e) {
    switch (r.property) {
        case TweenProperty::Scale: {
            Transform& t = go->transform();
            t.SetLocalScale(Blend(r, t.localScale(), e));
            return true;
        }
        case TweenProperty::Position: {
            Transform& t = go->transform();
            if (r.local) {
                t.SetLocalPosition(Blend(r, t.localPosition(), e));
            } else {
                t.SetPosition(Blend(r, t.position(), e));
            }
            return true;
        }
        case TweenProperty::Rotation: {
            Transform& t = go->transform();
            const Quaternion now = r.local ? t.localRotation() : t.rotation();
            // If something else turned the object since the last write, the angles are taken
            // afresh from its rotation; the tweened axis still follows from and to.
            const bool untouched = r.wroteRotation && now == r.lastRotation;
            const Vector3 euler = Blend(r, untouched ? r.lastEuler : Math::QuaternionToEuler(now), e);
            if (r.local) {
                t.SetLocalEulerAngles(euler);
                // Read back from the transform, not computed here, so that the next frame's
                // comparison is with the value the transform itself reports.
                r.lastRotation = t.localRotation();
            } else {
                t.SetEulerAngles(euler);
                r.lastRotation = t.rotation();
            }
            r.lastEuler = euler;
            r.wroteRotation = true;
            return true;
        }
        case TweenProperty::Alpha:
            TweenAlpha::Write(*go, r.from.x + (r.to.x - r.from.x) * e);
            return true;
        case TweenProperty::Value:
            // Without a callback the tween serves as a plain timer: it runs its duration and then
            // completes.
            if (!r.onUpdate) return true;
            try {
                r.onUpdate(r.from.x + (r.to.x - r.from.x) * e);
                return true;
            } catch (const std::exception& ex) {
                LogValueException(go, ex.what());
            } catch (...) {
                LogValueException(go, nullptr);
            }
            // Step answers false by marking the tween dead, so one that threw never reaches its
            // completion.
            return false;
    }
    return true;
}

// Runs the completion of a tween that has set its final value. Everything it needs was moved out of the
// list first, so it may start, stop or replace tweens freely.
void Complete(const Ref<Component>& target, const std::string& name, const std::any& arg,
              const std::function<void()>& call) {
    if (!name.empty()) {
        // The component may have been destroyed while the tween ran; the named operation is then
        // skipped, but the plain call below is still made.
        if (Component* c = target.get()) {
            SafeInvoke(*c, "tween completion", [&] { c->Invoke(name, arg); });
        }
    }
    if (call) {
        // An exception that left Step would skip the rest of the pass and leave stepping set,
        // after which stops would no longer erase anything.
        try {
            call();
        } catch (const std::exception& ex) {
            Log::Error(std::string("Exception in a tween completion: ") + ex.what());
        } catch (...) {
            Log::Error("Exception in a tween completion");
        }
    }
}

// Erasing shifts later entries, so this must not run while Step is indexing the list. The
// survivors keep their order, which is the order in which tweens are applied.
void Sweep() {
    auto& l = S().list;
    l.erase(std::remove_if(l.begin(), l.end(), [](const Running& r) { return r.dead; }), l.end());
}

void Step() {
    State& s = S();
    s.stepping = true;
    // Tweens started during this pass (by completions) wait for the next frame, like any new tween.
    const std::size_t count = s.list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = s.list[i];
        if (r.dead) continue;
        GameObject* go = r.target.get();
        if (r.hasOwner && !go) {
            r.dead = true;  // its object is gone: stop silently
            continue;
        }
        r.elapsed += r.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (r.elapsed < r.delay - kEndTolerance) continue;
        // Start values are read here and not when the tween is made, so a delayed tween picks up
        // whatever moved the object during its delay.
        if (!r.begun) Begin(r, go);

        // The tolerance above lets a tween begin slightly before its delay is up; the clamp keeps
        // that from giving a negative time.
        float p = std::max(r.elapsed - r.delay, 0.0f);
        bool finished = false;
        float f = 0.0f;
        if (r.pingPong) {
            // One cycle is out and back. With duration 2 and no delay, an elapsed time of 9 holds
            // two cycles of 4, leaving p at 1 and f at 0.5; at p = 3 the way back also gives 0.5.
            // Taking whole cycles off elapsed leaves the delay in it, so the delay is not waited
            // for again.
            const float cycle = 2.0f * r.duration;
            if (p >= cycle) {
                const float wraps = std::floor(p / cycle);
                r.elapsed -= wraps * cycle;  // keeps the clock small over a long run
                p -= wraps * cycle;
            }
            f = p <= r.duration ? p / r.duration : 2.0f - p / r.duration;
        } else if (p >= r.duration - kEndTolerance) {
            finished = true;
        } else {
            f = p / r.duration;
        }
        // The last write uses exactly 1 and bypasses the curve, so the end does not depend on how
        // the curve behaves there.
        const bool ok = Apply(r, go, finished ? 1.0f : Tween::Evaluate(r.ease, f));
        // A value callback may have started tweens (moving the list) or stopped this one.
        Running& after = s.list[i];
        if (!ok) after.dead = true;
        if (after.dead || !finished) continue;

        // Marked before the completion runs, so Count and Stop called from it no longer see this
        // tween.
        after.dead = true;
        const Ref<Component> target = std::move(after.completeTarget);
        const std::string name = std::move(after.completeName);
        const std::any arg = std::move(after.completeArgument);
        const std::function<void()> call = std::move(after.completeCall);
        Complete(target, name, arg, call);  // the list may change under it
    }
    s.stepping = false;
    Sweep();
}

// The property is ignored when anyProperty is set. A null target matches nothing, so tweens
// without an owner can be ended only by StopAll or by finishing, failing or being replaced by
// name.
int MarkDead(GameObject* target, bool anyProperty, TweenProperty property) {
    if (!target) return 0;
    int n = 0;
    for (Running& r : S().list) {
        if (r.dead || !r.hasOwner || r.target.get() != target) continue;
        if (!anyProperty && r.property != property) continue;
        r.dead = true;
        ++n;
    }
    if (!S().stepping) Sweep();
    return n;
}

// A tween whose owner was destroyed stays in the list until the next Step notices, but already
// counts as gone.
bool Live(const Running& r) { return !r.dead && (!r.hasOwner || r.target); }

Running For(GameObject* target, TweenProperty property, unsigned axes) {
    Running r;
    r.target = Ref<GameObject>(target);
    r.hasOwner = true;
    r.property = property;
    r.axes = axes;
    return r;
}

// Common path of all starters except ValueTo. On a null target or a non-finite goal nothing is
// added and tweens already running are left alone.
bool StartVector(const char* op, GameObject* target, TweenProperty property, unsigned axes, const Vector3& goal,
                 const TweenArgs& args, bool rotateBy = false) {
    if (!CheckTarget(target, op) || !CheckValue(goal, op)) return false;
    Running r = For(target, property, axes);
    r.goal = goal;
    r.local = args.local;
    r.rotateBy = rotateBy;
    return Add(std::move(r), args, op);
}

// The zeros on the other axes are only filler: MoveTo on Y with 5 gives (0, 5, 0) under mask 2,
// and x and z are never written.
Vector3 OnAxis(TweenAxis axis, float value) {
    Vector3 v(0);
    v[static_cast<int>(axis)] = value;
    return v;
}

}  // namespace

// Leaves the list as it is: tweens started before the hook exists wait with their clocks at 0.
void Tween::Install() {
    State& s = S();
    // Removing first keeps one hook, and brings it back after FrameLoop::ClearHooks dropped it.
    if (s.installed) FrameLoop::RemoveHook(s.hookId);
    s.hookId = FrameLoop::AddHook(FramePhase::Tweens, &Step);
    s.installed = true;
}

void Tween::Shutdown() {
    State& s = S();
    if (s.installed) FrameLoop::RemoveHook(s.hookId);
    s.installed = false;
    s.hookId = 0;
    StopAll();
}

int Tween::StopAll() {
    State& s = S();
    int n = 0;
    for (Running& r : s.list) {
        // Must be asked before the entry is marked, as a dead one is not live. Entries with a
        // destroyed owner are dropped but not counted.
        if (Live(r)) ++n;
        r.dead = true;
    }
    if (!s.stepping) Sweep();
    return n;
}

bool Tween::ScaleTo(GameObject* target, const Vector3& scale, const TweenArgs& args) {
    return StartVector("ScaleTo", target, TweenProperty::Scale, kAllAxes, scale, args);
}

bool Tween::ScaleTo(GameObject* target, float uniformScale, const TweenArgs& args) {
    return StartVector("ScaleTo", target, TweenProperty::Scale, kAllAxes, Vector3(uniformScale), args);
}

bool Tween::ScaleTo(GameObject* target, TweenAxis axis, float value, const TweenArgs& args) {
    return StartVector("ScaleTo", target, TweenProperty::Scale, AxisBit(axis), OnAxis(axis, value), args);
}

bool Tween::MoveTo(GameObject* target, const Vector3& position, const TweenArgs& args) {
    return StartVector("MoveTo", target, TweenProperty::Position, kAllAxes, position, args);
}

bool Tween::MoveTo(GameObject* target, TweenAxis axis, float value, const TweenArgs& args) {
    return StartVector("MoveTo", target, TweenProperty::Position, AxisBit(axis), OnAxis(axis, value), args);
}

bool Tween::RotateTo(GameObject* target, TweenAxis axis, float degrees, const TweenArgs& args) {
    return StartVector("RotateTo", target, TweenProperty::Rotation, AxisBit(axis), OnAxis(axis, degrees), args);
}

bool Tween::RotateBy(GameObject* target, TweenAxis axis, float degrees, const TweenArgs& args) {
    return StartVector("RotateBy", target, TweenProperty::Rotation, AxisBit(axis), OnAxis(axis, degrees), args,
                       true);
}

// Using all axes makes any two fades of one object overlap, so the newer always replaces the
// older.
bool Tween::FadeTo(GameObject* target, float alpha, const TweenArgs& args) {
    return StartVector("FadeTo", target, TweenProperty::Alpha, kAllAxes, Vector3(alpha), args);
}

bool Tween::ValueTo(GameObject* owner, float from, float to, std::function<void(float)> onUpdate,
                    const TweenArgs& args, std::string name) {
    // Packs both ends into one vector to check them together; the 0 is filler.
    if (!CheckValue(Vector3(from, to, 0), "ValueTo")) return false;
    Running r;
    r.property = TweenProperty::Value;
    r.axes = 1u;
    r.hasOwner = owner != nullptr;
    r.target = Ref<GameObject>(owner);
    r.from = Vector3(from, 0, 0);
    r.to = Vector3(to, 0, 0);
    r.onUpdate = std::move(onUpdate);
    r.valueName = std::move(name);
    return Add(std::move(r), args, "ValueTo");
}

// The property passed here has no effect, since any property matches.
int Tween::Stop(GameObject* target) { return MarkDead(target, true, TweenProperty::Value); }

int Tween::Stop(GameObject* target, TweenProperty property) { return MarkDead(target, false, property); }

int Tween::Count() {
    int n = 0;
    for (const Running& r : S().list) n += Live(r) ? 1 : 0;
    return n;
}

int Tween::Count(GameObject* target) {
    int n = 0;
    if (!target) return 0;
    for (const Running& r : S().list) n += Live(r) && r.hasOwner && r.target.get() == target ? 1 : 0;
    return n;
}

int Tween::Count(GameObject* target, TweenProperty property) {
    int n = 0;
    if (!target) return 0;
    for (const Running& r : S().list) {
        n += Live(r) && r.hasOwner && r.target.get() == target && r.property == property ? 1 : 0;
    }
    return n;
}

float Tween::Evaluate(TweenEase ease, float t) {
    // The same plain curves the easing library's Back kinds are built on, over the unit interval.
    t = Math::Clamp01(t);
    // Default has the same value as OutExpo and so needs no case of its own.
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::InBack:
            return EaseCurves::InBack(t);
        case TweenEase::OutBack:
            return EaseCurves::OutBack(t);
        case TweenEase::OutExpo:
            // The package's curve is the plain one, without the easing kinds' end corrections;
            // it stops at 1 - 2^-10, so the end is made exact here.
            return t >= 1.0f ? 1.0f : EaseCurves::OutExpo(t);
    }
    // Reached only by a value outside the enum, which then runs as linear.
    return t;
}

}  // namespace engine
