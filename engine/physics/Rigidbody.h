// A simulated body: mass, velocities, forces, centre of mass and freeze flags; its colliders move with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

namespace physics_detail {
struct World;
struct BodyProxy;
}  // namespace physics_detail

// The body is built from every collider on this object and below it (down to the next Rigidbody)
// the first time the world steps or answers a query after they change. Every dynamic body stays
// awake: vehicles must never be put to sleep with a wheel force pending.
//
// Values are in world units, seconds and radians (angular velocity). A non-finite force, torque,
// velocity or mass is dropped, with one log line for the first such value on each body.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    // Mass in kg; must be finite and positive (other values are refused with a log line).
    float mass() const { return mass_; }
    void SetMass(float kg);

    // Linear velocity of the centre of mass (units/s).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Angular velocity about the centre of mass, world axes (rad/s).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Linear and angular drag: each step v *= 1 / (1 + dt * drag). Negative values count as 0.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    // A kinematic body follows its Transform (moved by game code), pushes dynamic bodies, and
    // ignores forces.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    // An isolated body meets only the static world: no other body and no trigger touches it or
    // notices it, and it leaves them as they would be without it (a replayed ghost).
    bool isolated() const { return isolated_; }
    void SetIsolated(bool on);

    // Centre of mass in the object's local space. Until set it is the volume-weighted centre of
    // the body's colliders; ResetCenterOfMass returns to that.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia about the centre of mass, in body axes (kg·units²).
    Vector3 inertiaTensor() const;

    // Freezing an axis zeroes that component of the velocity; None frees the body again.
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    // Force through the centre of mass. Force/Acceleration accumulate and act over the next step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Force at a world point: the same push plus the torque (point − centre of mass) × force.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Torque about the centre of mass, world axes (N·m, or its impulse/velocity forms).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Velocity of the body at a world point: v + ω × (point − centre of mass).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // False once the body fell below Physics::worldBottom (or blew up) and was taken out of the world.
    bool simulated() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const char* typeName() const override { return "Rigidbody"; }

private:
    friend struct physics_detail::World;

    bool CheckFinite(const Vector3& v, const char* what);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool isolated_ = false;
    bool comSet_ = false;
    bool reportedNonFinite_ = false;
    Vector3 com_{0};
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Held while no body exists yet (before the first step), handed over when it is built.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    physics_detail::BodyProxy* proxy_ = nullptr;  // the world's record while registered
};

}  // namespace engine
