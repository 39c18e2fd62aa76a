// The chase camera: follows the vehicle's heading and height with damping, in a chase or an overhead view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

// Lives on the driving scene's main camera and moves the camera's own transform after every frame.
class SmoothFollow : public engine::Component {
public:
    // The followed vehicle's root; class-wide, set when a level starts. Tests false once destroyed.
    static inline engine::Ref<engine::Transform> target;

    float distance = 0.2f;         // horizontal distance behind the target, world units
    float height = 0.08f;          // height above the target, world units
    float heightDamping = 70.0f;   // per second
    float rotationDamping = 10.0f; // per second

    engine::Ref<engine::Transform> cachedTransform;  // the camera's own transform, from Start
    float xRotationAngle = 0.0f;   // pitch, degrees, downward positive
    bool blnCam1 = false;          // the chase view is showing
    bool blnCam2 = false;          // the overhead view is showing

    void Start() override;
    void LateUpdate() override;

    // Toggles between the chase view and the overhead view.
    void changeCamera();

    const char* typeName() const override { return "SmoothFollow"; }
};

}  // namespace courier
