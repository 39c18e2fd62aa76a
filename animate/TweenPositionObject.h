// A world position to reach (a local scale for ScaleToKeyFrameParam).
#pragma once

#include "animate/BaseTweenObject.h"
#include "engine/math/Math.h"

namespace courier {

class TweenPositionObject : public BaseTweenObject {
public:
    TweenPositionObject() : BaseTweenObject(TweenType::TweenPosition) {}
    // A record as scene data sets it.
    TweenPositionObject(float totalTime_, float delay_, Ease ease_, const engine::Vector3& value)
        : BaseTweenObject(TweenType::TweenPosition), tweenValue(value) {
        totalTime = totalTime_;
        delay = delay_;
        ease = ease_;
    }

    engine::Vector3 tweenValue{0};  // world units

    const engine::Vector3& startValue() const { return startValue_; }
    void SetStartValue(const engine::Vector3& v) { startValue_ = v; }

private:
    engine::Vector3 startValue_{0};
};

}  // namespace courier
