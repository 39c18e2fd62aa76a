// Rigid bodies: the settings, velocities and forces that game code reads and writes.
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <string>

namespace engine {

using namespace physics_detail;

namespace {

// A frozen axis gives 0 and a free one 1, so multiplying a world-space vector by the result strips
// the frozen parts: with only Y frozen the factor is (1, 0, 1) and a velocity of (3, 4, 5) becomes
// (3, 0, 5).
btVector3 LinearFactor(RigidbodyConstraints k) {
    return btVector3(HasAll(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                     HasAll(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                     HasAll(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}
btVector3 AngularFactor(RigidbodyConstraints k) {
    return btVector3(HasAll(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     HasAll(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     HasAll(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

// The centre of mass now: from the Transform when game code moved it since the last step.
Vector3 CurrentCom(const BodyProxy& p) {
    const Transform& t = p.body->transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    // The comparison is exact, so even a tiny move counts. After one, Bullet's own centre is
    // stale, and the new pose with the rotated offset stands in for it.
    if (pos != p.lastPos || rot != p.lastRot) return pos + rot * p.comOffset;
    return FromBt(p.rb->getCenterOfMassPosition());
}

}  // namespace

// The velocities come through the accessors, not the fields, so copying a body that Bullet is
// moving takes its present motion.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      comSet_(o.comSet_),
      com_(o.com_),
      constraints_(o.constraints_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (proxy_) World::Get().RemoveBody(this);
}

void Rigidbody::OnEnable() { World::Get().AddBody(this); }

void Rigidbody::OnDisable() { World::Get().RemoveBody(this); }

void Rigidbody::OnDestroy() {
    if (proxy_) World::Get().RemoveBody(this);
}

// False tells the caller to drop the whole call and keep its old state. One flag serves every
// setter, so a bad force reported first also silences a later bad velocity.
bool Rigidbody::CheckFinite(const Vector3& v, const char* what) {
    if (Finite(v)) return true;
    if (!reportedNonFinite_)
        Log::Warning("Rigidbody on '" + gameObject().name() + "': non-finite " + what +
                     " dropped (later ones on this body are dropped without a line)");
    reportedNonFinite_ = true;
    return false;
}

void Rigidbody::SetMass(float kg) {
    // Written as a negated comparison because NaN compares false with everything: it is refused
    // here along with zero and negative masses. Infinity needs the second test.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Warning("Rigidbody on '" + gameObject().name() + "': mass " + std::to_string(kg) +
                     " refused (it must be finite and positive)");
        return;
    }
    if (kg == mass_) return;
    mass_ = kg;
    if (proxy_) World::Get().BodyChanged(this);
}

Vector3 Rigidbody::velocity() const {
    if (proxy_ && proxy_->rb) return FromBt(proxy_->rb->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(v, "velocity")) return;
    const Vector3 f = FromBt(LinearFactor(constraints_));
    // Masked before it is stored, so the field and the Bullet body agree on frozen axes. A
    // kinematic body only has the field updated.
    velocity_ = v * f;
    if (proxy_ && proxy_->rb && !isKinematic_) proxy_->rb->setLinearVelocity(ToBt(velocity_));
}

Vector3 Rigidbody::angularVelocity() const {
    if (proxy_ && proxy_->rb) return FromBt(proxy_->rb->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckFinite(w, "angular velocity")) return;
    const Vector3 f = FromBt(AngularFactor(constraints_));
    angularVelocity_ = w * f;
    if (proxy_ && proxy_->rb && !isKinematic_) proxy_->rb->setAngularVelocity(ToBt(angularVelocity_));
}

void Rigidbody::SetDrag(float d) {
    // NaN > 0 is false, so without this test NaN would quietly replace the old drag with 0.
    // CheckFinite is called just for its one-time warning. Negative values do become 0, and
    // positive infinity is stored as it is.
    if (std::isnan(d)) {
        CheckFinite(Vector3(d), "drag");
        return;
    }
    drag_ = d > 0.0f ? d : 0.0f;
}

void Rigidbody::SetAngularDrag(float d) {
    if (std::isnan(d)) {
        CheckFinite(Vector3(d), "angular drag");
        return;
    }
    angularDrag_ = d > 0.0f ? d : 0.0f;
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    if (proxy_ && proxy_->rb) proxy_->rb->setGravity(g ? ToBt(World::Get().appliedGravity()) : btVector3(0, 0, 0));
}

void Rigidbody::SetIsolated(bool on) {
    if (on == isolated_) return;
    isolated_ = on;
    if (proxy_) World::Get().BodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == isKinematic_) return;
    // Tests the old state, so this runs only when a dynamic body turns kinematic. The solver's
    // velocities must be saved before BodyChanged is told, while the Bullet body still holds them
    // as a dynamic one.
    if (proxy_ && proxy_->rb && !isKinematic_) {
        velocity_ = FromBt(proxy_->rb->getLinearVelocity());
        angularVelocity_ = FromBt(proxy_->rb->getAngularVelocity());
    }
    isKinematic_ = k;
    if (proxy_) World::Get().BodyChanged(this);
}

Vector3 Rigidbody::centerOfMass() const {
    // An explicit centre wins, and the flag rather than the value decides, so (0, 0, 0) is a valid
    // override. Otherwise the automatic centre is read only after a Sync, so that pending changes
    // are in it.
    if (comSet_) return com_;
    if (proxy_) {
        World::Get().Sync();
        return proxy_ ? proxy_->autoCom : Vector3(0);
    }
    return Vector3(0);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!CheckFinite(local, "centre of mass")) return;
    comSet_ = true;
    com_ = local;
    if (proxy_) World::Get().BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    comSet_ = false;
    com_ = Vector3(0);
    if (proxy_) World::Get().BodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    World::Get().Sync();
    if (proxy_ && proxy_->rb) return CurrentCom(*proxy_);
    return transform().TransformPoint(centerOfMass());
}

Vector3 Rigidbody::inertiaTensor() const {
    World::Get().Sync();
    return proxy_ ? proxy_->inertia : Vector3(0);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    const btVector3 lf = LinearFactor(c), af = AngularFactor(c);
    velocity_ *= FromBt(lf);
    angularVelocity_ *= FromBt(af);
    if (proxy_ && proxy_->rb) {
        btRigidBody& rb = *proxy_->rb;
        rb.setLinearFactor(lf);
        rb.setAngularFactor(af);
        // Bullet's factors scale what forces and impulses add, not motion already there. Without
        // this a body moving along a newly frozen axis would keep drifting. Lifting a constraint
        // later does not bring the removed velocity back.
        rb.setLinearVelocity(rb.getLinearVelocity() * lf);
        rb.setAngularVelocity(rb.getAngularVelocity() * af);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, "force") || isKinematic_ || !proxy_) return;
    switch (mode) {
        case ForceMode::Force: proxy_->force += force; break;
        // The accumulator holds forces, so an acceleration is scaled by the mass: 2 on a 1200 kg
        // body adds 2400.
        case ForceMode::Acceleration: proxy_->force += force * mass_; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            const Vector3 dv = mode == ForceMode::Impulse ? force / mass_ : force;
            // Takes effect at once instead of accumulating, and going through SetVelocity keeps
            // frozen axes at zero. An impulse of 600 on 1200 kg adds 0.5 to the velocity.
            SetVelocity(velocity() + dv);
            break;
        }
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position") || isKinematic_ || !proxy_) return;
    // The lever arm, in world axes. An arm of (0, 0, 2) with a force of (0, 10, 0) gives a torque
    // of (-20, 0, 0); a force through the centre gives none.
    const Vector3 arm = worldPoint - worldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            proxy_->force += force;
            proxy_->torque += glm::cross(arm, force);
            break;
        case ForceMode::Acceleration:
            proxy_->force += force * mass_;
            proxy_->torque += glm::cross(arm, force * mass_);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            const Vector3 impulse = mode == ForceMode::Impulse ? force : force * mass_;
            if (proxy_->rb) {
                proxy_->rb->applyImpulse(ToBt(impulse), ToBt(arm));
            } else {
                // With no Bullet body there is no inertia to turn the arm into spin, so only the
                // linear part is applied.
                SetVelocity(velocity() + impulse / mass_);
            }
            break;
        }
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, "torque") || isKinematic_ || !proxy_) return;
    World::Get().Sync();
    // Every mode stops here without a Bullet body, even Force, which would only need the proxy.
    if (!proxy_->rb) return;
    btRigidBody& rb = *proxy_->rb;
    switch (mode) {
        case ForceMode::Force: proxy_->torque += torque; break;
        case ForceMode::Acceleration: {
            // Angular acceleration times the world inertia tensor.
            const btMatrix3x3 invI = rb.getInvInertiaTensorWorld();
            // Bullet keeps the inverse tensor, so it is inverted back to turn the acceleration
            // into a torque for the accumulator.
            proxy_->torque += FromBt(invI.inverse() * ToBt(torque));
            break;
        }
        case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(torque)); break;
        // Writing the velocity directly bypasses the angular factor, so it is applied by hand;
        // applyTorqueImpulse does that itself.
        case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor()); break;
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    World::Get().Sync();
    if (proxy_ && proxy_->rb) {
        const btRigidBody& rb = *proxy_->rb;
        // Bullet wants the offset from the centre of mass, in world axes.
        return FromBt(rb.getVelocityInLocalPoint(ToBt(worldPoint - CurrentCom(*proxy_))));
    }
    // The same rule from the stored fields: linear velocity plus spin crossed with the offset.
    // Velocity (0, 0, 10), spin (0, 2, 0) and an offset of (1, 0, 0) give (0, 0, 8).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - transform().TransformPoint(centerOfMass()));
}

bool Rigidbody::simulated() const { return proxy_ && proxy_->inWorld; }

}  // namespace engine
