// Base of the collision shapes a scene object carries; on its own it is static, under a Rigidbody it moves.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct World;
struct ColliderProxy;
}  // namespace physics_detail

enum class ColliderType { Box, Sphere, Capsule, Compound, Mesh };

// Colliders on a Rigidbody's object or below it (with no nearer Rigidbody) make one compound body;
// colliders with no Rigidbody up the hierarchy are static. Switching the component off (SetEnabled,
// or deactivating the object) takes it out of the world at once: rays miss it, and its trigger
// partners get their exits.
class Collider : public Component {
public:
    ~Collider() override;

    ColliderType type() const { return type_; }

    // A trigger has no contact response; it reports OnTriggerEnter/Exit instead of OnCollisionEnter.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);

    // The enabled Rigidbody this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the collider; empty (zero size at the origin) while it is not active and enabled.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(ColliderType type) : type_(type) {}
    Collider(const Collider& o);
    // Shape parameters changed: the physics world rebuilds the shape before its next use.
    void MarkShapeDirty();
    // The box around the shape in the object's local (scaled) space.
    virtual Bounds localBounds() const = 0;

private:
    friend struct physics_detail::World;

    ColliderType type_;
    bool isTrigger_ = false;
    physics_detail::ColliderProxy* proxy_ = nullptr;  // the world's record while registered
};

}  // namespace engine
