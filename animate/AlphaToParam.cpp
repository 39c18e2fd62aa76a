// Eased material alpha.
#include "animate/AlphaToParam.h"

#include "animate/easing/Equations.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace courier {

// Fades a material's alpha along an easing curve. The constructor takes the current alpha as the
// start and arms the tween record; the base's Update then opens the delay gate and calls
// UpdateTween, which samples the curve.
AlphaToParam::AlphaToParam(int id, std::shared_ptr<engine::Material> target, float destination, float speed,
                           float delay, Ease ease)
    : EasedParam(id), Target(std::move(target)), Speed(speed) {
    // The parameter has been moved from by now, so the member is read.
    const float start = Target ? Target->color().a : 0.0f;
    if (!Target) engine::Log::Warning("AlphaToParam: no material to fade; the keyframe ends at its first update");
    Arm(Target ? &start : nullptr, destination, speed, delay, ease);
}

bool AlphaToParam::UpdateTween() {
    if (!Target) return false;
    if (!tween.canStart() || tween.ended()) return true;
    const float now = AnimateTime::clock();
    const float T = tween.totalTime;
    // The colour is read afresh and only its alpha replaced, so changes made elsewhere to red,
    // green or blue survive the fade.
    engine::Color c = Target->color();
    // A zero duration has no curve to sample (it would be 0/0); it goes straight to the end.
    if (T != 0) {
        c.a = Equations::ChangeFloat(tween.Since(now), tween.startValue(), tween.tweenValue - tween.startValue(), T,
                                     tween.ease);
        Target->SetColor(c);
        if (!tween.TimeOver(now)) return true;
    }
    c.a = tween.tweenValue;
    Target->SetColor(c);
    return false;
}

}  // namespace courier
