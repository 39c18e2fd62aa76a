// The on-screen steering wheel's turn, as the car reads it in steering mode 2.
#pragma once

#include "engine/core/Component.h"

namespace courier {

// Lives on "controlsUI/btnSteering". The wheel's touch handling (grab, follow, spring back) and
// InitializeSteering come with the steering-wheel work; until then the angle stays where the
// scene or a test puts it.
class SteeringControl : public engine::Component {
public:
    // Degrees; positive = turned counter-clockwise on screen (a left turn).
    float wheelAngle = 0.0f;

    const char* typeName() const override { return "SteeringControl"; }
};

}  // namespace courier
