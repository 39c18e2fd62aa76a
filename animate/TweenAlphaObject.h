// An alpha to reach, 0-1.
#pragma once

#include "animate/BaseTweenObject.h"

namespace courier {

class TweenAlphaObject : public BaseTweenObject {
public:
    TweenAlphaObject() : BaseTweenObject(TweenType::TweenAlpha) {}
    // A record as scene data sets it.
    TweenAlphaObject(float totalTime_, float delay_, Ease ease_, float value)
        : BaseTweenObject(TweenType::TweenAlpha), tweenValue(value) {
        totalTime = totalTime_;
        delay = delay_;
        ease = ease_;
    }

    float tweenValue = 0;

    float startValue() const { return startValue_; }
    void SetStartValue(float v) { startValue_ = v; }

private:
    float startValue_ = 0;
};

}  // namespace courier
