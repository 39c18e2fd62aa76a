// What OnCollisionEnter receives: the other side of a new contact, with its points.
#pragma once

#include "engine/physics/ContactPoint.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Valid only during the callback (the engine reuses it); copy what must be kept, or take a Ref.
struct Collision {
    // The other side's collider and the Rigidbody it belongs to (null when static).
    Collider* collider() const { return collider_; }
    Rigidbody* rigidbody() const { return rigidbody_; }
    // The other side's Rigidbody object when it has one, else the collider's object.
    GameObject* gameObject() const;
    Transform* transform() const;

    // Velocity of the other side relative to this one, just before the contact (units/s).
    Vector3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }

    Collider* collider_ = nullptr;
    Rigidbody* rigidbody_ = nullptr;
};

}  // namespace engine
