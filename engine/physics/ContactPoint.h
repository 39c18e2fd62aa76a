// One point of contact between two colliders, as a collision reports it.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;

struct ContactPoint {
    Vector3 point{0};
    // Points away from the other collider, towards this one.
    Vector3 normal{0, 1, 0};
    // Negative while the shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
