// World Euler angles to reach, in degrees, each eased on its own without wrapping.
#pragma once

#include "animate/BaseTweenObject.h"
#include "engine/math/Math.h"

namespace courier {

class TweenRotationObject : public BaseTweenObject {
public:
    TweenRotationObject() : BaseTweenObject(TweenType::TweenRotation) {}
    // A record as scene data sets it.
    TweenRotationObject(float totalTime_, float delay_, Ease ease_, const engine::Vector3& value)
        : BaseTweenObject(TweenType::TweenRotation), tweenValue(value) {
        totalTime = totalTime_;
        delay = delay_;
        ease = ease_;
    }

    engine::Vector3 tweenValue{0};  // degrees

    const engine::Vector3& startValue() const { return startValue_; }
    void SetStartValue(const engine::Vector3& v) { startValue_ = v; }

private:
    engine::Vector3 startValue_{0};
};

}  // namespace courier
