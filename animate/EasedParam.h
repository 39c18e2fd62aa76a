// The bookkeeping the eased Param keyframes share (MoveTo/RotateTo/ScaleToKeyFrameParam and
// AlphaToParam): a tween record whose clock and start value are taken at construction, not when the
// keyframe starts; the delay watched on the game clock; nothing to do at start or stop.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/TransformTweenStep.h"
#include "animate/easing/Ease.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

// Kind (the keyframe kind itself) has `bool UpdateTween()`: true while waiting or easing.
template <class Kind, class Record, KeyFrameMatch Match>
class EasedParam : public KeyFrameOf<Kind, Match> {
public:
    void Start() override {}
    void Stop() override {}
    bool Update() override {
        if (!tween.canStart() && tween.DelayOver(AnimateTime::clock())) tween.SetCanStart(true);
        return static_cast<Kind*>(this)->UpdateTween();
    }
    const Record& record() const { return tween; }

protected:
    explicit EasedParam(int id) : KeyFrameOf<Kind, Match>(id) {}

    // `speed` is the duration in seconds; `start` null leaves the record's start value as it is.
    template <class V>
    void Arm(const V* start, const V& end, float speed, float delay, Ease ease) {
        tween.ease = ease;
        tween.totalTime = speed;
        if (start) tween.SetStartValue(*start);
        tween.tweenValue = end;
        tween.SetStartTime(AnimateTime::clock());
        tween.delay = delay;
        tween.SetCanStart(delay == 0);
        tween.Init();
    }

    Record tween;
};

// The three transform kinds: Kind has `static Vector3 Read(const Transform&)` and
// `static void Write(Transform&, const Vector3&)` for the property it eases. Another of the same
// kind on the same transform replaces it.
template <class Kind, class Record>
class TransformParam : public EasedParam<Kind, Record, KeyFrameMatch::SameSource> {
public:
    engine::Ref<engine::Transform> Source;

    // true while waiting or easing; false on the update that sets the end value, or once the
    // transform is gone.
    bool UpdateTween() {
        engine::Transform* t = Source.get();
        if (!t) return false;
        const auto write = [t](const engine::Vector3& v) { Kind::Write(*t, v); };
        return TransformTweenStep(this->tween, write, write);
    }

protected:
    TransformParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay, Ease ease)
        : EasedParam<Kind, Record, KeyFrameMatch::SameSource>(id), Source(src) {
        const engine::Vector3 start = src ? Kind::Read(*src) : engine::Vector3(0);
        this->Arm(src ? &start : nullptr, dst, speed, delay, ease);
    }
};

}  // namespace courier
