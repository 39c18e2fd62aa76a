// Eases a named float field of a target (one listed with FloatFields) over a duration, counting the
// frame's delta time, along one of the director's four float eases.
#pragma once

#include "animate/FloatField.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/easing/Ease.h"
#include "animate/easing/EaseFloat.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace courier {

class EaseFloatKeyFrame : public KeyFrameOf<EaseFloatKeyFrame, KeyFrameMatch::Never> {
public:
    // `easeFunction` must be Linear, EaseInQuad, EaseOutQuad or EaseInOutQuad; any other value
    // throws std::out_of_range and no keyframe is made. A target without a float field of that name
    // is logged; the keyframe then runs its time and changes nothing.
    EaseFloatKeyFrame(int id, std::string_view propertyName, engine::Object* target, float valueStart, float valueEnd,
                      float duration, Ease easeFunction);


    void Start() override { elapsed = 0; }
    void Stop() override {}
    // Eases while elapsed <= duration; the update after sets valueEnd and finishes. A duration of
    // 0 or less sets valueEnd at the first update; a target that is gone ends it untouched.
    bool Update() override;

protected:
    EaseFloat easeFloatDelegate = nullptr;
    const FloatField* animatedField = nullptr;
    engine::Ref<engine::Object> target;
    float valueStart = 0;
    float valueEnd = 0;
    float duration = 0;  // seconds
    float elapsed = 0;   // seconds

private:
    float* field = nullptr;  // inside the target, valid while it lives
};

}  // namespace courier
