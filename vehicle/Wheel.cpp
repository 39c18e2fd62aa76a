// The wheel step: ray, spring, damper, forward and sideways friction, then the tyre's place and spin.
#include "vehicle/Wheel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "vehicle/Car.h"

#include <cmath>

namespace courier {

using engine::Vector3;

namespace {

// The engine's clamped Mix, here where the compiler can inline it: the step calls it 24 times.
inline float Mix(float a, float b, float t) { return a + (b - a) * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t)); }

// Tuning must keep these positive; a zero or negative divisor counts that slip term as 0
// rather than feeding NaN into the friction.
float SafeRatio(float num, float den) { return den > 0.0f ? num / den : 0.0f; }
}  // namespace

namespace {
// A mount straight under an unscaled root (every vehicle the game builds): its pose from the
// root's, which every wheel shares, so the mount's own world matrix is not rebuilt each step after
// the body moved. Otherwise the mount's own world values. Returns whether the pose is unscaled.
bool MountPose(const engine::Transform& mount, engine::Quaternion& rotation, Vector3& position) {
    const engine::Transform* root = mount.parent();
    const Vector3 one(1.0f);
    if (root && !root->parent() && root->localScale() == one && mount.localScale() == one) {
        rotation = root->rotation() * mount.localRotation();
        position = root->TransformPoint(mount.localPosition());
        return true;
    }
    rotation = mount.rotation();
    position = mount.position();
    return false;
}

// The tyre at `along` world units down the mount's axis. A tyre straight under an unscaled mount
// takes the offset as its local position, which spares inverting the mount's matrix.
void PlaceTyre(engine::Transform& tyre, const engine::Transform& mount, bool unitScale, const Vector3& origin,
               const Vector3& down, float along) {
    if (unitScale && tyre.parent() == &mount) {
        tyre.SetLocalPosition(Vector3(0, -along, 0));
        return;
    }
    tyre.SetPosition(origin + down * along);
}
}  // namespace

bool BodySimulated(const engine::Rigidbody& body) {
    if (body.simulated()) return true;
    // A body not yet built (before its first step) is built now; one that left the world stays out.
    engine::Physics::SyncTransforms();
    return body.simulated();
}

void Wheel::Awake() {
    engine::Transform* root = transform().root();
    parent = root->gameObject().GetComponent<engine::Rigidbody>();
    graphic = transform().Find("Graphic");
    wheelCircumference = 2.0f * engine::Math::PI * wheelRadius;
}

void Wheel::FixedUpdate() { Step(engine::Time::deltaTime()); }

void Wheel::Step(float dt) {
    engine::Transform& mount = transform();
    engine::Rigidbody* body = parent.get();
    // A body that fell out of the world is no longer simulated; the wheel rests with it.
    if (body && !BodySimulated(*body)) return;

    // The mount's world pose and axes, once: x sideways, y up, z forward.
    engine::Quaternion rotation;
    Vector3 origin;
    const bool unitScale = MountPose(mount, rotation, origin);
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const Vector3 side = axes[0], up = axes[1], ahead = axes[2];
    const Vector3 down = -up;
    const float rayLength = suspensionRange + wheelRadius;

    const bool hitSomething = groundOnly ? engine::Physics::RaycastStatic(origin, down, hit, rayLength)
                                         : engine::Physics::Raycast(origin, down, hit, rayLength);
    grounded_ = hitSomething && hit.collider() &&
                &hit.collider()->transform().root()->gameObject() != &mount.root()->gameObject();

    engine::Transform* tyre = graphic.get();
    if (grounded_) {
        const Vector3 v = body ? body->GetPointVelocity(hit.point) : Vector3(0);
        const float compression = 1.0f - hit.distance / rayLength;
        const Vector3 spring = -down * compression * suspensionForce;

        // v in the mount's axes.
        const Vector3 local = glm::transpose(axes) * v;
        const Vector3 damper = up * (local.y * -suspensionDamp);

        // Forward: the tyre grips toward the rim's speed.
        const float slipV = local.z - speed;
        float target = Mix(forwardFriction, forwardSlipFriction, forwardSlip * forwardSlip);
        target = Mix(target, compression * target, compressionFrictionFactor);
        if (frictionSmoothing > 0.0f) target = Mix(usedForwardFriction, target, dt / frictionSmoothing);
        usedForwardFriction = target;
        const Vector3 forwardForce = ahead * (-slipV * usedForwardFriction);
        forwardSlip = Mix(SafeRatio(glm::length(forwardForce), forwardSlipForce),
                          SafeRatio(slipV, forwardSlipVelocity), forwardStiffnessFactor);

        // Sideways: the same pattern across the tyre.
        const float sideV = local.x;
        target = Mix(sidewaysFriction, sidewaysSlipFriction, sideSlip * sideSlip);
        target = Mix(target, compression * target, compressionFrictionFactor);
        if (frictionSmoothing > 0.0f) target = Mix(usedSideFriction, target, dt / frictionSmoothing);
        usedSideFriction = target;
        const Vector3 sideForce = side * (-sideV * usedSideFriction);
        sideSlip = Mix(SafeRatio(glm::length(sideForce), sidewaysSlipForce),
                       SafeRatio(sideV, sidewaysSlipVelocity), sidewaysStiffnessFactor);

        const Vector3 sideDamper = side * (sideV * -sidewaysDamp);

        if (body) body->AddForceAtPosition(spring + damper + forwardForce + sideForce + sideDamper, hit.point);

        if (driven) {
            if (Car* c = car.get()) c->AddForceOnMotor(slipV * usedForwardFriction * dt);
        } else {
            speed += slipV;
        }
        if (tyre) PlaceTyre(*tyre, mount, unitScale, origin, down, hit.distance - wheelRadius);
    } else if (tyre) {
        PlaceTyre(*tyre, mount, unitScale, origin, down, suspensionRange);
    }

    if (tyre && wheelCircumference > 0.0f) {
        // About the tyre's own x axis: the same turn as Rotate(right, degrees, Self), built directly.
        const float half = 0.5f * dt * (speed / wheelCircumference) * 2.0f * engine::Math::PI;
        tyre->SetLocalRotation(tyre->localRotation() * engine::Quaternion(std::cos(half), std::sin(half), 0.0f, 0.0f));
    }
}

}  // namespace courier
