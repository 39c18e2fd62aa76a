// Moves an object along its parent's x axis at a steady speed, wrapping from one end to the other.
#pragma once

#include "engine/core/Component.h"

namespace courier {

class DriveAcross : public engine::Component {
public:
    float speed = 1.5f;   // world units per second
    float fromX = -10.0f;  // where it enters
    float toX = 10.0f;     // where it leaves and starts over

    void Update() override;
    const char* typeName() const override { return "DriveAcross"; }
};

}  // namespace courier
