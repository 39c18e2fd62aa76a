// Rigid bodies: falling and resting, velocities at points, forces, centre of mass, freeze flags, bad input.
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace {
// Compares component by component, so a failure names the axis that is off, and `what` labels it
// when one test makes several comparisons.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
}  // namespace

// The drop from 3 to 0.5 takes about 0.7 s, so the crate has already landed when the first 60
// frames (1 s) are over. The later 120 frames give it time to settle, and the checks on height,
// speed and tilt after them describe a body at rest.
TEST_F(PhysicsTest, BoxFallsOntoMeshAndRests) {
    Ground();
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 3, 0), 2.0f);
    FrameLoop::RunFrames(60);  // the installed hook steps the world
    EXPECT_LT(rb->transform().position().y, 2.0f) << "it falls";
    FrameLoop::RunFrames(120);
    const Transform& t = rb->transform();
    EXPECT_NEAR(t.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_GT(t.up().y, 0.999f) << "upright";
    EXPECT_GE(Physics::stepCount(), 149);  // 3 s at 50 steps a second
    EXPECT_EQ(Physics::simulatedBodyCount(), 1);
}

TEST_F(PhysicsTest, NoStepRunsAtTimeScaleZero) {
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 3, 0));
    Time::SetTimeScale(0.0f);
    FrameLoop::RunFrames(30);
    // Exact equality on purpose: with no step run, nothing may have written the position back, not
    // even with a rounding error.
    EXPECT_EQ(rb->transform().position().y, 3.0f);
    EXPECT_EQ(Physics::stepCount(), 0);
}

// The velocity at a point is v + ω × r, with r measured from the centre of mass. For r = (1, 0,
// 0), ω × r = (0, 0, 2) × (1, 0, 0) = (0, 2, 0), which gives (1, 2, 0). For r = (0, 1, 0) it is
// (-2, 0, 0), which gives (-1, 0, 0).
TEST_F(PhysicsTest, PointVelocityOfASpinningBody) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("wheel", Vector3(5, 0, 0));
    // Any angular drag would shrink the spin during the step, and the values expected after it
    // assume a full 2 rad/s.
    rb->SetAngularDrag(0.0f);
    rb->SetAngularVelocity(Vector3(0, 0, 2));
    rb->SetVelocity(Vector3(1, 0, 0));
    // Before and after the body is built and stepped.
    ExpectNear(rb->GetPointVelocity(Vector3(6, 0, 0)), Vector3(1, 2, 0), 1e-5f, "before a step");
    Steps(1);
    // Read again after the step because the body has moved 0.02 along x; offsets from its old
    // centre would give slightly wrong lever arms.
    const Vector3 com = rb->worldCenterOfMass();
    ExpectNear(rb->GetPointVelocity(com + Vector3(1, 0, 0)), Vector3(1, 2, 0), 1e-4f);
    ExpectNear(rb->GetPointVelocity(com + Vector3(0, 1, 0)), Vector3(-1, 0, 0), 1e-4f);
    ExpectNear(rb->GetPointVelocity(com), rb->velocity(), 1e-6f);
}

TEST_F(PhysicsTest, ForceAtPositionPushesAndTurns) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* centred = DynamicBox("centred", Vector3(-5, 0, 0), 2.0f);
    Rigidbody* offset = DynamicBox("offset", Vector3(5, 0, 0), 2.0f);
    centred->SetAngularDrag(0.0f);
    offset->SetAngularDrag(0.0f);
    // Two calls in one step add up; the force acts for that step only.
    centred->AddForce(Vector3(0, 0, 5));
    centred->AddForce(Vector3(0, 0, 5));
    // The same total force as on the other box, but 0.5 off centre: the linear velocity has to
    // come out equal, and only the spin may differ.
    offset->AddForceAtPosition(Vector3(0, 0, 10), offset->worldCenterOfMass() + Vector3(0.5f, 0, 0));
    Steps(1);
    // dv = F / m · dt = 10 / 2 · 0.02
    ExpectNear(centred->velocity(), Vector3(0, 0, 0.1f), 1e-5f, "centred");
    ExpectNear(offset->velocity(), Vector3(0, 0, 0.1f), 1e-5f, "offset");
    ExpectNear(centred->angularVelocity(), Vector3(0), 1e-6f);
    // torque = r × F = (0.5, 0, 0) × (0, 0, 10) = (0, -5, 0); I_yy of a 1 m cube of 2 kg = 2/6
    EXPECT_NEAR(offset->angularVelocity().y, -5.0f / (2.0f / 6.0f) * 0.02f, 1e-3f);
    // For a box, I_yy = m · (x² + z²) / 12 = 2 · (1 + 1) / 12 = 1/3, so the spin checked above is
    // -5 · 3 · 0.02 = -0.3 rad/s.
    EXPECT_NEAR(offset->inertiaTensor().y, 2.0f / 6.0f, 1e-5f);
    const Vector3 w = offset->angularVelocity();
    // A step without new forces: a force left over from the step before would raise z from 0.1 to
    // 0.2 and add to the spin as well.
    Steps(1);
    ExpectNear(offset->velocity(), Vector3(0, 0, 0.1f), 1e-5f, "no force in the next step");
    ExpectNear(offset->angularVelocity(), w, 1e-5f);
}

TEST_F(PhysicsTest, DragDividesTheVelocitiesEachStep) {
    // Each step multiplies the velocity by 1 / (1 + dt · drag), and the spin likewise by its own drag.
    struct Case { float drag, angularDrag; } cases[] = {{0.0f, 0.0f}, {5.0f, 0.0f}, {0.0f, 5.0f}, {2.0f, 30.0f}};
    Physics::SetGravity(Vector3(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag << " " << c.angularDrag);
        Rigidbody* rb = DynamicBox("crate", Vector3(0, 0, 0));
        rb->SetDrag(c.drag);
        rb->SetAngularDrag(c.angularDrag);
        rb->SetVelocity(Vector3(0, 0, 10));
        rb->SetAngularVelocity(Vector3(0, 2, 0));
        Steps(3);
        const float steps = 3.0f;
        // With drag 5 the divisor per step is 1 + 0.02 · 5 = 1.1, so three steps leave 10 / 1.331
        // ≈ 7.51. With angular drag 30 it is 1.6, which leaves 2 / 4.096 ≈ 0.49 of the spin.
        EXPECT_NEAR(rb->velocity().z, 10.0f / std::pow(1.0f + 0.02f * c.drag, steps), 1e-4f);
        EXPECT_NEAR(rb->angularVelocity().y, 2.0f / std::pow(1.0f + 0.02f * c.angularDrag, steps), 1e-4f);
        Destroy(&rb->gameObject());
        // Destruction takes effect at the end of a frame. A frame of zero length removes the old
        // crate before the next case puts a new one in the same place, where the two would push
        // each other apart.
        FrameLoop::RunFrame(0.0f);
    }
}

TEST_F(PhysicsTest, CentreOfMassAwayFromTheOriginKeepsTheVisualTransform) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("van", Vector3(0, 0, 0), 1.0f, Vector3(4, 1, 2));
    rb->SetAngularDrag(0.0f);
    EXPECT_EQ(rb->centerOfMass(), Vector3(0));
    rb->SetCenterOfMass(Vector3(1, 0, 0));
    EXPECT_EQ(rb->centerOfMass(), Vector3(1, 0, 0));
    // The object stands at the origin without rotation, so local and world centre have the same
    // coordinates here.
    ExpectNear(rb->worldCenterOfMass(), Vector3(1, 0, 0), 1e-6f);
    Steps(1);
    ExpectNear(rb->transform().position(), Vector3(0), 1e-6f, "setting it moves nothing");

    // A quarter turn about y through the centre of mass swings the origin round it.
    rb->SetAngularVelocity(Vector3(0, Math::PI / 2.0f, 0));
    // 50 steps of 0.02 s at π/2 rad/s make 90°. The origin lies at (-1, 0, 0) from the centre of
    // mass; the turn takes that offset to (0, 0, 1), so the origin ends at (1, 0, 1).
    Steps(50);
    ExpectNear(rb->worldCenterOfMass(), Vector3(1, 0, 0), 1e-4f, "the centre stays put");
    ExpectNear(rb->transform().position(), Vector3(1, 0, 1), 2e-3f, "origin");
    // The box itself turned with it: a ray finds its long side where the turn put it.
    RaycastHit hit;
    // After the turn the 4 × 2 footprint covers x from 0 to 2 and z from -1 to 3, so z = 2.9 is
    // just inside. Before the turn it covered x from -2 to 2 and z from -1 to 1: this ray would
    // have missed and the next one, at x = -1.5, would have hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 10, 2.9f), Vector3(0, -1, 0), hit));
    EXPECT_FALSE(Physics::Raycast(Vector3(-1.5f, 10, 0), Vector3(0, -1, 0), hit));

    rb->ResetCenterOfMass();
    ExpectNear(rb->centerOfMass(), Vector3(0), 1e-5f);
}

// (8 · 2 + 16 · (-1)) / 24 = 0 along z. A plain average of the two box centres would give 0.5, so
// the sizes chosen here tell the two apart.
TEST_F(PhysicsTest, CentreOfMassDefaultsToTheVolumeWeightedCentre) {
    GameObject* root = GameObject::Create("truck");
    auto* rb = root->AddComponent<Rigidbody>();
    Box("cab", Vector3(0, 0, 2), Vector3(2, 2, 2), &root->transform());    // volume 8
    Box("bed", Vector3(0, 0, -1), Vector3(2, 2, 4), &root->transform());   // volume 16
    ExpectNear(rb->centerOfMass(), Vector3(0, 0, 0), 1e-5f);
    // No step follows the move, so the world centre has to follow the transform by itself.
    root->transform().SetPosition(Vector3(0, 0, 10));
    ExpectNear(rb->worldCenterOfMass(), Vector3(0, 0, 10), 1e-5f);
}

TEST_F(PhysicsTest, ConstraintsFreezeAndFree) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 0, 0));
    rb->SetAngularDrag(0.0f);
    rb->SetVelocity(Vector3(3, 4, 5));
    rb->SetAngularVelocity(Vector3(1, 2, 3));
    Steps(1);
    // The velocities are read back with no step in between, so setting the flags must clear the
    // frozen components at once and leave y and z alone.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    ExpectNear(rb->velocity(), Vector3(0, 4, 5), 1e-5f, "frozen velocity component zeroed");
    ExpectNear(rb->angularVelocity(), Vector3(0), 1e-6f);
    const Vector3 x0 = rb->transform().position();
    const Quaternion r0 = rb->transform().rotation();
    // Velocity, force and torque all push against the frozen axes, while y and z stay free: z
    // still has to advance 10 · 0.02 · 5 = 1.
    rb->SetVelocity(Vector3(7, 4, 5));
    rb->AddForce(Vector3(100, 0, 0));
    rb->AddTorque(Vector3(10, 10, 10));
    Steps(10);
    EXPECT_NEAR(rb->transform().position().x, x0.x, 1e-5f);
    EXPECT_NEAR(rb->transform().position().z, x0.z + 10 * 0.02f * 5, 1e-4f);
    EXPECT_LT(Math::Angle(rb->transform().rotation(), r0), 1e-3f);

    rb->SetConstraints(RigidbodyConstraints::None);
    // On a mass of 1 this adds 100 · 0.02 = 2 to the x velocity, well over the bound of 1 below.
    rb->AddForce(Vector3(100, 0, 0));
    rb->AddTorque(Vector3(0, 1, 0));
    Steps(1);
    EXPECT_GT(rb->velocity().x, 1.0f) << "free again";
    EXPECT_GT(rb->angularVelocity().y, 0.0f);

    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    Steps(1);
    const Vector3 p = rb->transform().position();
    rb->AddForce(Vector3(1, 1, 1) * 100.0f);
    Steps(5);
    ExpectNear(rb->transform().position(), p, 1e-6f, "frozen in place");
}

TEST_F(PhysicsTest, NonFiniteInputNeverReachesTheWorld) {
    Ground();
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 0.5f, 0));
    Steps(5);
    const float inf = std::numeric_limits<float>::infinity();
    rb->AddForce(Vector3(NAN, 0, 0));
    EXPECT_EQ(LogCount("non-finite force dropped"), 1);
    // One bad argument is enough to reject the call: here the position is infinite and the force
    // is fine, in the next call it is the other way round.
    rb->AddForceAtPosition(Vector3(0, 1, 0), Vector3(inf, 0, 0));
    rb->AddForceAtPosition(Vector3(0, NAN, 0), Vector3(0, 0, 0));
    rb->SetVelocity(Vector3(0, -inf, 0));
    rb->SetAngularVelocity(Vector3(NAN));
    rb->AddTorque(Vector3(inf));
    EXPECT_EQ(LogCount("Rigidbody on 'crate': non-finite"), 1) << "one line per body";
    // Each refused mass logs its own line, unlike the non-finite forces and velocities above,
    // which share one line per body.
    rb->SetMass(NAN);
    rb->SetMass(-1.0f);
    EXPECT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(LogCount("refused"), 2);
    // Had a NaN got in, these steps would carry it into the transform, where the checks below find
    // it.
    Steps(20);
    const Vector3 p = rb->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_TRUE(rb->simulated());
    // A NaN gravity keeps the last good one.
    Physics::SetGravity(Vector3(NAN));
    Steps(1);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(std::isfinite(rb->transform().position().y));
}

TEST_F(PhysicsTest, BodyFallingOutOfTheWorldIsReportedOnceAndParked) {
    Rigidbody* rb = DynamicBox("Player0", Vector3(0, -995, 0));
    rb->SetAngularVelocity(Vector3(0, 5, 0));
    // 100 steps are 2 s of free fall, about 20 units, so the body crosses the lower limit of the
    // world on the way down from -995.
    Steps(100);
    EXPECT_EQ(LogCount("'Player0' fell out of the world"), 1);
    EXPECT_FALSE(rb->simulated());
    EXPECT_EQ(Physics::simulatedBodyCount(), 0);
    const Vector3 p = rb->transform().position();
    const Quaternion q = rb->transform().rotation();
    Steps(100);
    EXPECT_EQ(rb->transform().position(), p) << "no longer simulated";
    EXPECT_EQ(rb->transform().rotation(), q) << "and not spinning";
    EXPECT_EQ(LogCount("fell out of the world"), 1);
    // Put back by game code (a reset), it simulates again.
    rb->transform().SetPosition(Vector3(0, 10, 0));
    Steps(1);
    EXPECT_TRUE(rb->simulated());
    EXPECT_LT(rb->transform().position().y, 10.0f);
}

TEST_F(PhysicsTest, ResetByGameCodeTeleportsTheBody) {
    Ground();
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 0.5f, 0));
    Steps(10);
    rb->transform().SetPosition(Vector3(20, 5, 0));
    rb->transform().SetEulerAngles(Vector3(0, 90, 0));
    rb->SetVelocity(Vector3(0));
    Steps(1);
    EXPECT_NEAR(rb->transform().position().x, 20.0f, 1e-4f);
    // One step of gravity lowers it by only 9.81 · 0.02² ≈ 0.004 from 5.
    EXPECT_GT(rb->transform().position().y, 4.9f);
    EXPECT_NEAR(rb->transform().eulerAngles().y, 90.0f, 1e-2f);
    RaycastHit hit;
    // The ray asks the physics world rather than the transform, so it shows that the collider
    // moved along with the object.
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    Physics::SetGravity(Vector3(0));
    GameObject* pusher = Box("pusher", Vector3(0, 0, 0));
    auto* kin = pusher->AddComponent<Rigidbody>();
    kin->SetIsKinematic(true);
    Rigidbody* crate = DynamicBox("crate", Vector3(1.5f, 0, 0));
    for (int i = 0; i < 25; ++i) {
        // 25 moves of 0.04 take the pusher to x = 1. Each is followed by a step, so it meets the
        // crate in small advances instead of one jump into it.
        pusher->transform().Translate(Vector3(0.04f, 0, 0), Space::World);
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f) << "the world never moves a kinematic body";
    EXPECT_GT(crate->transform().position().x, 1.9f) << "it was pushed";
    kin->AddForce(Vector3(100, 0, 0));  // ignored
    Steps(1);
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, DisablingTheBodyMakesItsCollidersStatic) {
    Rigidbody* rb = DynamicBox("crate", Vector3(0, 5, 0));
    Steps(5);
    rb->SetEnabled(false);
    const Vector3 p = rb->transform().position();
    Steps(10);
    EXPECT_EQ(rb->transform().position(), p);
    // The collider stays in the world but loses its link to the body: the ray below still hits it
    // and reports no rigidbody.
    EXPECT_EQ(rb->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody(), nullptr);
    rb->SetEnabled(true);
    Steps(10);
    EXPECT_LT(rb->transform().position().y, p.y) << "falls again";
}
