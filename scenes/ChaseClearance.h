// Keeps the chase camera out of the course's solid scenery: when a house, a tree or a rock stands
// between the vehicle and where the chase camera put itself, the camera comes in to just short of
// it. Otherwise the camera could end a failed level inside a house, the popup over its walls.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "vehicle/DriveState.h"
#include "vehicle/SmoothFollow.h"

#include <cmath>

namespace courier {

// On the main camera, after its SmoothFollow. It stands still whenever the follow does.
class ChaseClearance : public engine::Component {
public:
    float lookFrom = 1.5f;  // world units above the vehicle's origin the camera must see from
    float margin = 0.6f;    // world units kept from the scenery's surface

    ChaseClearance() { executionOrder = 100; }

    void LateUpdate() override {
        const engine::Transform* target = SmoothFollow::target.get();
        if (!target || DriveState::levelStopped || DriveState::paused) return;
        const engine::Vector3 from = target->position() + engine::Vector3(0, lookFrom, 0);
        const engine::Vector3 to = transform().position();
        const engine::Vector3 d = to - from;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length < 1e-3f) return;
        const engine::Ray ray(from, d);
        // The vehicle, its load and the course's trigger volumes are no walls: the nearest solid
        // static collider is.
        engine::RaycastHit hit;
        if (engine::Physics::RaycastStaticSolid(ray.origin, ray.direction, hit, length + margin))
            transform().SetPosition(ray.GetPoint(std::max(0.0f, hit.distance - margin)));
    }

    const char* typeName() const override { return "ChaseClearance"; }
};

}  // namespace courier
