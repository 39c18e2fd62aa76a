// What a ray cast found: point, normal, distance and the collider hit.
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;
class Transform;

// A value type: keeping one across frames is safe, collider() tests null once that collider is gone.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    // Along the ray from its origin (world units).
    float distance = 0.0f;
    // The triangle of a MeshCollider that was hit, else -1.
    int triangleIndex = -1;

    Collider* collider() const { return collider_.get(); }
    // The collider's Rigidbody, or null for a static collider.
    Rigidbody* rigidbody() const;
    // The Rigidbody's transform when there is one, else the collider's.
    Transform* transform() const;

    Ref<Collider> collider_;
};

}  // namespace engine
