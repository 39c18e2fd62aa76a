// Eased local scale.
#include "animate/ScaleToKeyFrameParam.h"

#include "animate/TransformTweenStep.h"

namespace courier {

// Sets up the whole tween while constructing, since Start does nothing: the delay counts from this
// moment, and the start scale stays the one read here even if the transform is scaled before the
// first update. UpdateTween then only passes on the scales the tween step works out.
ScaleToKeyFrameParam::ScaleToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed,
                                           float delay, Ease ease)
    : Source(src), Id(id) {
    tween.ease = ease;
    tween.totalTime = speed;
    if (src) tween.SetStartValue(src->localScale());
    tween.tweenValue = dst;
    tween.SetStartTime(AnimateTime::clock());
    tween.delay = delay;
    tween.SetCanStart(delay == 0);
    tween.Init();
}

bool ScaleToKeyFrameParam::UpdateTween() {
    engine::Transform* t = Source.get();
    // Also the way out when src was null and no start scale could be read.
    if (!t) return false;
    return TransformTweenStep(
        tween, [t](const engine::Vector3& s) { t->SetLocalScale(s); },
        [t](const engine::Vector3& s) { t->SetLocalScale(s); });
}

bool ScaleToKeyFrameParam::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<ScaleToKeyFrameParam>(obj);
    return o && o->Source == Source;
}

}  // namespace courier
