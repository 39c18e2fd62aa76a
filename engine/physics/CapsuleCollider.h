// A capsule collider: centre, radius, total height (tip to tip) and the local axis it lies along.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderType::Capsule) {}
    CapsuleCollider(const Vector3& center, float radius, float height, int direction = 1)
        : Collider(ColliderType::Capsule), center_(center), radius_(radius), height_(height), direction_(direction) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // Tip to tip; a height below twice the radius makes a sphere.
    float height() const { return height_; }
    void SetHeight(float h);
    // 0 = x, 1 = y, 2 = z (others are taken as y).
    int direction() const { return direction_; }
    void SetDirection(int axis);

    const char* typeName() const override { return "CapsuleCollider"; }

protected:
    Bounds localBounds() const override;

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
