// Eases a transform's world rotation, given as Euler angles in degrees on the game clock, after a delay. Its clock and
// start value are taken at construction, not when it starts.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/TweenRotationObject.h"
#include "animate/easing/Ease.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class RotateToKeyFrameParam final : public IAnimateKeyFrame {
public:
    // `speed` is the duration in seconds. Captures the Euler angles of its world rotation now.
    RotateToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay,
                          Ease ease);

    engine::Ref<engine::Transform> Source;
    int Id = 0;

    void Start() override {}
    void Stop() override {}
    bool Update() override {
        DetectDelay();
        return UpdateTween();
    }
    // Another RotateToKeyFrameParam on the same transform.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    int GetId() const override { return Id; }

    // true while waiting or easing; false on the update that sets the end value, or once the
    // transform is gone.
    bool UpdateTween();
    const TweenRotationObject& record() const { return tween; }

private:
    void DetectDelay() {
        if (!tween.canStart() && tween.DelayOver(AnimateTime::clock())) tween.SetCanStart(true);
    }
    TweenRotationObject tween;
};

}  // namespace courier
