// The wheel step: ray, spring, damper, forward and sideways friction, then the tyre's place and spin.
#include "vehicle/Wheel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "vehicle/Car.h"

#include <cmath>

namespace courier {

using engine::Math::Mix;
using engine::Vector3;

namespace {
// Tuning must keep these positive; a zero or negative divisor counts that slip term as 0
// rather than feeding NaN into the friction.
float SafeRatio(float num, float den) { return den > 0.0f ? num / den : 0.0f; }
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

void Wheel::FixedUpdate() { Step(engine::Time::deltaTime); }

void Wheel::Step(float dt) {
    engine::Transform& mount = transform();
    engine::Rigidbody* body = parent.get();
    // A body that fell out of the world is no longer simulated; the wheel rests with it.
    if (body && !BodySimulated(*body)) return;

    const Vector3 down = mount.TransformDirection(Vector3(0, -1, 0));
    const Vector3 origin = mount.position();
    const float rayLength = suspensionRange + wheelRadius;

    grounded_ = engine::Physics::Raycast(origin, down, hit, rayLength) && hit.collider() &&
                &hit.collider()->transform().root()->gameObject() != &mount.root()->gameObject();

    engine::Transform* tyre = graphic.get();
    if (grounded_) {
        const Vector3 v = body ? body->GetPointVelocity(hit.point) : Vector3(0);
        const float compression = 1.0f - hit.distance / rayLength;
        const Vector3 spring = -down * compression * suspensionForce;

        const Vector3 local = mount.InverseTransformDirection(v);
        const Vector3 damper = mount.TransformDirection(Vector3(0, local.y, 0)) * -suspensionDamp;

        // Forward: the tyre grips toward the rim's speed.
        const float slipV = local.z - speed;
        float target = Mix(forwardFriction, forwardSlipFriction, forwardSlip * forwardSlip);
        target = Mix(target, compression * target, compressionFrictionFactor);
        if (frictionSmoothing > 0.0f) target = Mix(usedForwardFriction, target, dt / frictionSmoothing);
        usedForwardFriction = target;
        const Vector3 forwardForce = mount.TransformDirection(Vector3(0, 0, -slipV)) * usedForwardFriction;
        forwardSlip = Mix(SafeRatio(glm::length(forwardForce), forwardSlipForce),
                          SafeRatio(slipV, forwardSlipVelocity), forwardStiffnessFactor);

        // Sideways: the same pattern across the tyre.
        const float sideV = local.x;
        target = Mix(sidewaysFriction, sidewaysSlipFriction, sideSlip * sideSlip);
        target = Mix(target, compression * target, compressionFrictionFactor);
        if (frictionSmoothing > 0.0f) target = Mix(usedSideFriction, target, dt / frictionSmoothing);
        usedSideFriction = target;
        const Vector3 sideForce = mount.TransformDirection(Vector3(-sideV, 0, 0)) * usedSideFriction;
        sideSlip = Mix(SafeRatio(glm::length(sideForce), sidewaysSlipForce),
                       SafeRatio(sideV, sidewaysSlipVelocity), sidewaysStiffnessFactor);

        const Vector3 sideDamper = mount.TransformDirection(Vector3(sideV, 0, 0)) * -sidewaysDamp;

        if (body) body->AddForceAtPosition(spring + damper + forwardForce + sideForce + sideDamper, hit.point);

        if (driven) {
            if (Car* c = car.get()) c->AddForceOnMotor(slipV * usedForwardFriction * dt);
        } else {
            speed += slipV;
        }
        if (tyre) tyre->SetPosition(origin + down * (hit.distance - wheelRadius));
    } else if (tyre) {
        tyre->SetPosition(origin + down * suspensionRange);
    }

    if (tyre && wheelCircumference > 0.0f)
        tyre->Rotate(Vector3(1, 0, 0), dt * (speed / wheelCircumference) * 360.0f, engine::Space::Self);
}

}  // namespace courier
