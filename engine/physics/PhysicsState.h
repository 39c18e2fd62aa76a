// The physics world's settings; default member values are the start of a run.
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct PhysicsState {
    Vector3 gravity{0.0f, -9.81f, 0.0f};  // units/s²
    bool queriesHitTriggers = true;
    float worldBottom = -1000.0f;  // world units
    bool ownRays = true;
    bool quietMeshPairs = true;  // a body's boxes clear of a static mesh skip Bullet's test of them (off: Bullet tests every step)  // rays answered through the world's own grids where it can (off: all by Bullet)
};

}  // namespace engine
