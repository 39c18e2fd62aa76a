// Eased world move.
#include "animate/MoveToKeyFrameParam.h"

#include "animate/TransformTweenStep.h"

namespace courier {

// All set-up happens here, so time spent before the first update already counts towards the delay
// and the duration. Each update then lets the record start once its delay is over and passes it to
// the shared tween step.
MoveToKeyFrameParam::MoveToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed,
                                         float delay, Ease ease)
    : Source(src), Id(id) {
    tween.ease = ease;
    tween.totalTime = speed;
    if (src) tween.SetStartValue(src->position());
    tween.tweenValue = dst;
    tween.SetStartTime(AnimateTime::clock());
    tween.delay = delay;
    tween.SetCanStart(delay == 0);
    tween.Init();
}

bool MoveToKeyFrameParam::UpdateTween() {
    // Fetched anew in each update, because the transform may be destroyed between frames.
    engine::Transform* t = Source.get();
    if (!t) return false;
    return TransformTweenStep(
        tween, [t](const engine::Vector3& p) { t->SetPosition(p); },
        [t](const engine::Vector3& p) { t->SetPosition(p); });
}

bool MoveToKeyFrameParam::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<MoveToKeyFrameParam>(obj);
    return o && o->Source == Source;
}

}  // namespace courier
