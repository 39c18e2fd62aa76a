// Eased material alpha.
#include "animate/AlphaToParam.h"

#include "animate/easing/Equations.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace courier {

// Fades one material's alpha: the constructor records the start alpha, end alpha and clock, and
// each Update first checks the delay, then calls UpdateTween, whose false result ends the
// keyframe. A zero delay opens the tween at once, while otherwise DetectDelay opens it on a later
// update.
AlphaToParam::AlphaToParam(int id, std::shared_ptr<engine::Material> target, float destination, float speed,
                           float delay, Ease ease)
    : Id(id), Target(std::move(target)), Speed(speed) {
    tween.ease = ease;
    tween.totalTime = speed;
    if (Target)
        tween.SetStartValue(Target->color().a);
    else
        engine::Log::Warning("AlphaToParam: no material to fade; the keyframe ends at its first update");
    tween.tweenValue = destination;
    tween.SetStartTime(AnimateTime::clock());
    tween.delay = delay;
    tween.SetCanStart(delay == 0);
    tween.Init();
}

bool AlphaToParam::UpdateTween() {
    if (!Target) return false;
    // Returning true while the delay runs keeps the keyframe in its list.
    if (!tween.canStart() || tween.ended()) return true;
    const float now = AnimateTime::clock();
    const float T = tween.totalTime;
    // The colour is read afresh each time, so changes made elsewhere to red, green and blue
    // survive the fade.
    engine::Color c = Target->color();
    // A zero duration has no curve to sample (it would be 0/0); it goes straight to the end.
    if (T != 0) {
        c.a = Equations::ChangeFloat(tween.Since(now), tween.startValue(), tween.tweenValue - tween.startValue(), T,
                                     tween.ease);
        Target->SetColor(c);
        // With a start at 10, delay 1 and duration 2, time 12 samples the middle of the curve, and
        // the first update after 13 falls through to the exact end value.
        if (!tween.TimeOver(now)) return true;
    }
    c.a = tween.tweenValue;
    Target->SetColor(c);
    return false;
}

bool AlphaToParam::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<AlphaToParam>(obj);
    return o && o->Id == Id;
}

}  // namespace courier
