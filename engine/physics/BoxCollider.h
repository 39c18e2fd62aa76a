// A box collider: centre and size in the object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderType::Box) {}
    BoxCollider(const Vector3& center, const Vector3& size) : Collider(ColliderType::Box), center_(center), size_(size) {}

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    // Full edge lengths in local units; negative components are taken as their magnitude.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

    const char* typeName() const override { return "BoxCollider"; }

protected:
    Bounds localBounds() const override;

private:
    Vector3 center_{0};
    Vector3 size_{1};
};

}  // namespace engine
