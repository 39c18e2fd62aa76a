// Eases a transform's world position on the game clock, after a delay. Its clock and start value are taken at
// construction, not when it starts.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/TweenPositionObject.h"
#include "animate/easing/Ease.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class MoveToKeyFrameParam final : public IAnimateKeyFrame {
public:
    // `speed` is the duration in seconds. Captures the transform's world position now.
    MoveToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay,
                        Ease ease);

    engine::Ref<engine::Transform> Source;
    int Id = 0;

    void Start() override {}
    void Stop() override {}
    bool Update() override {
        DetectDelay();
        return UpdateTween();
    }
    // Another MoveToKeyFrameParam on the same transform.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    int GetId() const override { return Id; }

    // true while waiting or easing; false on the update that sets the end value, or once the
    // transform is gone.
    bool UpdateTween();
    const TweenPositionObject& record() const { return tween; }

private:
    void DetectDelay() {
        if (!tween.canStart() && tween.DelayOver(AnimateTime::clock())) tween.SetCanStart(true);
    }
    TweenPositionObject tween;
};

}  // namespace courier
