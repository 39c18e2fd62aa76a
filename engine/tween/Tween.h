// Value tweens of scene objects (scale, position, rotation angle, alpha) and of plain floats.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <any>
#include <functional>
#include <string>

namespace engine {

// Curves a tween follows; OutExpo is the package's default.
enum class TweenEase {
    OutExpo,
    Linear,
    InBack,   // pulls back first, then accelerates away
    OutBack,  // overshoots, then settles
    Default = OutExpo,
};

// One component of a vector (or one Euler angle).
enum class TweenAxis { X, Y, Z };

// What a tween writes; a new tween of the same property on the same object replaces the old one.
enum class TweenProperty { Scale, Position, Rotation, Alpha, Value };

struct TweenArgs {
    float duration = 1.0f;  // seconds; 0 sets the target on the next tween phase
    float delay = 0.0f;     // seconds before the tween starts, on the same clock as the tween
    TweenEase ease = TweenEase::Default;
    bool ignoreTimeScale = false;  // run on unscaled time, so it moves while the game is paused
    bool pingPong = false;         // back and forth for ever; never completes
    bool local = false;            // position and rotation: local (parent) space instead of world

    // Completion: the named operation on this component (Component::Invoke), if it still exists.
    Ref<Component> onCompleteTarget;
    std::string onComplete;
    std::any onCompleteArgument;
    // Completion for engine code; runs after the named operation.
    std::function<void()> onCompleteCall;
};

class Tween {
public:
    // Adds the tween phase hook (again, after FrameLoop::ClearHooks); calling it twice adds one hook.
    static void Install();
    // Removes the hook and drops every tween without completing it.
    static void Shutdown();

    // Each starter returns false (with one log line) when `target` is null; the tween then does not exist.
    // Local scale.
    static bool ScaleTo(GameObject* target, const Vector3& scale, const TweenArgs& args);
    static bool ScaleTo(GameObject* target, float uniformScale, const TweenArgs& args);
    static bool ScaleTo(GameObject* target, TweenAxis axis, float value, const TweenArgs& args);
    // World position, or local with args.local.
    static bool MoveTo(GameObject* target, const Vector3& position, const TweenArgs& args);
    static bool MoveTo(GameObject* target, TweenAxis axis, float value, const TweenArgs& args);
    // One Euler angle (degrees), world or local with args.local. RotateTo takes the shorter arc to
    // `degrees`; RotateBy turns by `degrees` from where the object stands, whole turns included.
    static bool RotateTo(GameObject* target, TweenAxis axis, float degrees, const TweenArgs& args);
    static bool RotateBy(GameObject* target, TweenAxis axis, float degrees, const TweenArgs& args);
    // Alpha of the main colour ("_Color") of the object's renderer material (its own copy), or of its text
    // mesh's colour. An object with neither logs one line; the tween still runs and completes.
    static bool FadeTo(GameObject* target, float alpha, const TweenArgs& args);
    // A plain float from `from` to `to`, handed to `onUpdate` every tween phase. With an owner the
    // tween ends silently when the owner is destroyed, and a new value tween on the same owner with
    // the same non-empty `name` replaces it. Without an owner (null) it runs until done or stopped.
    static bool ValueTo(GameObject* owner, float from, float to, std::function<void(float)> onUpdate,
                        const TweenArgs& args, std::string name = {});

    // Stop without completing. Return how many tweens were stopped.
    static int Stop(GameObject* target);
    static int Stop(GameObject* target, TweenProperty property);
    static int StopAll();

    // Running (or waiting) tweens, in all or on one object.
    static int Count();
    static int Count(GameObject* target);
    static int Count(GameObject* target, TweenProperty property);

    // Eased fraction of the way for t in [0, 1]; back curves leave [0, 1] in between.
    static float Evaluate(TweenEase ease, float t);
};

}  // namespace engine
