// A float field eased by name.
#include "animate/EaseFloatKeyFrame.h"

#include "animate/Animate.h"
#include "animate/AnimateTime.h"
#include "animate/FloatFields.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <string>

namespace courier {

// Drives a float inside an object, found by name. The constructor resolves the ease and the
// field's address once; each Update checks that the target still exists, adds frame time and
// writes through that address.
EaseFloatKeyFrame::EaseFloatKeyFrame(int id, std::string_view propertyName, engine::Object* target_, float valueStart_,
                                     float valueEnd_, float duration_, Ease easeFunction)
    : KeyFrameOf(id),
      easeFloatDelegate(Animate::FloatDelegates.at(static_cast<std::size_t>(easeFunction))),
      target(target_),
      valueStart(valueStart_),
      valueEnd(valueEnd_),
      duration(duration_) {
    if (target_) {
        animatedField = FloatFields::Find(*target_, propertyName);
        if (animatedField) field = animatedField->AddressIn(*target_);
    }
    if (!field) {
        // A dynamic_cast of a null pointer gives null, so a missing target needs no separate check
        // here.
        const auto* c = dynamic_cast<const engine::Component*>(target_);
        engine::Log::Warning(std::string("EaseFloatKeyFrame: ") +
                             (target_ ? (c ? c->typeName() : "the target") : "no target") + " has no float field \"" +
                             std::string(propertyName) +
                             "\" listed with FloatFields; the keyframe runs its time and changes nothing");
    }
}

bool EaseFloatKeyFrame::Update() {
    if (field && !target) return false;  // the target is gone
    elapsed += AnimateTime::delta();
    // The duration test keeps zero out of the easing call. With duration 1 and updates of 0.4 s,
    // 0.4 and 0.8 are eased and 1.2 sets valueEnd.
    if (elapsed > duration || duration <= 0) {
        if (field) *field = valueEnd;
        return false;
    }
    // The ease takes the change, not the end value: going from 2 to 5 passes 2 and 3.
    if (field) *field = easeFloatDelegate(elapsed, valueStart, valueEnd - valueStart, duration);
    return true;
}

}  // namespace courier
