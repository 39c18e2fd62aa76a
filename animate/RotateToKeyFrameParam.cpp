// Eased world turn: each Euler angle eased on its own, so 350 to 10 turns back through 180.
#include "animate/RotateToKeyFrameParam.h"

#include "animate/TransformTweenStep.h"

namespace courier {

// Fills the tween record once, taking the start angles and the clock here; after that each Update
// checks the delay and hands the record to TransformTweenStep, whose result says whether to go on.
// A delay of 0 opens the tween at once, any other value leaves that to DetectDelay.
RotateToKeyFrameParam::RotateToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed,
                                             float delay, Ease ease)
    : Source(src), Id(id) {
    tween.ease = ease;
    tween.totalTime = speed;
    if (src) tween.SetStartValue(src->eulerAngles());
    tween.tweenValue = dst;
    tween.SetStartTime(AnimateTime::clock());
    tween.delay = delay;
    tween.SetCanStart(delay == 0);
    tween.Init();
}

bool RotateToKeyFrameParam::UpdateTween() {
    // A null src ends here too, on the first call, before the unset start value is used.
    engine::Transform* t = Source.get();
    if (!t) return false;
    return TransformTweenStep(
        tween, [t](const engine::Vector3& e) { t->SetEulerAngles(e); },
        [t](const engine::Vector3& e) { t->SetEulerAngles(e); });
}

bool RotateToKeyFrameParam::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<RotateToKeyFrameParam>(obj);
    return o && o->Source == Source;
}

}  // namespace courier
