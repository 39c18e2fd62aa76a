// A sphere collider: centre in local space and radius (scaled by the largest axis of the object's scale).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderType::Sphere) {}
    SphereCollider(const Vector3& center, float radius) : Collider(ColliderType::Sphere), center_(center), radius_(radius) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    const char* typeName() const override { return "SphereCollider"; }

protected:
    Bounds localBounds() const override;

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
