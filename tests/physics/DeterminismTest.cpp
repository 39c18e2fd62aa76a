// The same scene stepped twice, world rebuilt in between, ends in the same place to the bit.
#include "PhysicsFixture.h"

#include "tests/support/AllocationCounter.h"

#include <cstring>

using namespace engine;

namespace {
// Final poses in the order the bodies were created, so the same index means the same body in both
// runs.
struct Outcome {
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

// A ramp of mesh, crates dropped onto it tumbling and sliding into each other, and a force-driven
// body pushed at an off-centre point, as the wheels push the car.
Outcome DropAndSlide(int steps) {
    GameObject* ramp = GameObject::Create("ramp");
    // The slope falls from y = 4 at x = -20 to y = -4 at x = 20, and a level stretch continues to
    // x = 60. The triangles are wound to face upward.
    ramp->AddComponent<MeshCollider>()->SetMesh(
        {{-20, 4, -10}, {20, -4, -10}, {20, -4, 10}, {-20, 4, 10}, {20, -4, -10}, {60, -4, -10}, {60, -4, 10},
         {20, -4, 10}},
        {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::Create("crate" + std::to_string(i));
        // Each crate starts 1.1 further along x and 0.7 higher than the one before, so they land
        // at different moments and run into one another.
        go->transform().SetPosition(Vector3(-15.0f + 1.1f * float(i), 6.0f + 0.7f * float(i), 0.3f * float(i % 3)));
        go->transform().SetEulerAngles(Vector3(10.0f * float(i), 25.0f * float(i), 5.0f));
        if (i % 2) go->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.6f, 1.4f));
        else go->AddComponent<SphereCollider>()->SetRadius(0.45f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1.0f + float(i));
        bodies.push_back(rb);
    }
    GameObject* cart = GameObject::Create("cart");
    cart->transform().SetPosition(Vector3(30, -3, 0));
    cart->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.5f, 4));
    auto* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->SetMass(50.0f);
    cartBody->SetCenterOfMass(Vector3(0, -0.2f, 0.3f));
    bodies.push_back(cartBody);

    for (int s = 0; s < steps; ++s) {
        // Point and direction come from the cart's current pose in every step, so a difference of
        // one bit in the pose feeds into the next force and grows instead of staying hidden. The
        // lift of 300 is below the cart's weight of about 490.
        const Vector3 p = cartBody->transform().TransformPoint(Vector3(0.8f, -0.25f, 1.5f));
        cartBody->AddForceAtPosition(cartBody->transform().forward() * 200.0f + Vector3(0, 300.0f, 0), p);
        Physics::Step(0.02f);
    }
    Outcome o;
    for (Rigidbody* rb : bodies) {
        o.positions.push_back(rb->transform().position());
        o.rotations.push_back(rb->transform().rotation());
    }
    return o;
}
}  // namespace

TEST_F(PhysicsTest, SameInputsGiveTheSameResultToTheBit) {
    const Outcome a = DropAndSlide(300);
    // Tearing down and setting up again gives the second run a fresh world; anything that survived
    // from the first could change its result.
    TearDown();
    SetUp();
    const Outcome b = DropAndSlide(300);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        // Comparing bytes allows no tolerance and even tells 0.0 from -0.0, which == would treat
        // as equal.
        EXPECT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vector3)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&a.rotations[i], &b.rotations[i], sizeof(Quaternion)), 0) << "body " << i;
    }
    // And something did happen.
    EXPECT_GT(a.positions[0].x, -14.0f);
}

TEST_F(PhysicsTest, SteadyStepAllocatesNothing) {
    Ground();
    GameObject* zone = Box("zone", Vector3(3, 0.5f, 0), Vector3(2, 2, 2));
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    zone->AddComponent<ContactProbe>(&j);
    // The crate starts inside the trigger and stays there, so the overlap is kept up in each
    // measured step while its enter event falls into the warm-up.
    Rigidbody* crate = DynamicBox("crate", Vector3(3, 0.5f, 0));
    Rigidbody* other = DynamicBox("other", Vector3(-3, 0.5f, 0));
    for (int i = 0; i < 10; ++i) Box("post" + std::to_string(i), Vector3(10.0f + float(i), 0.5f, 5));
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    // Room for the hits is reserved up front, so the vector need not grow while allocations are
    // counted.
    hits.reserve(8);
    auto step = [&] {
        for (int w = 0; w < 4; ++w) {
            const Vector3 origin = crate->transform().TransformPoint(Vector3(w % 2 ? 0.4f : -0.4f, 0, w < 2 ? 0.4f : -0.4f));
            // Four pushes of 2 add up to at most 8, less than the crate's weight of 9.81, so it
            // stays on the ground.
            if (Physics::Raycast(origin, -crate->transform().up(), hit, 1.0f))
                crate->AddForceAtPosition(Vector3(0, 2.0f, 0), hit.point);
            (void)crate->GetPointVelocity(origin);
        }
        Physics::RaycastAll(Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), hits);
        other->AddForce(Vector3(0.1f, 0, 0));
        FrameLoop::RunFrame(0.02f);
    };
    // The warm-up lets the crates settle and buffers reach their working size; only the 100 steps
    // after the two counters are read have to be free of allocations.
    for (int i = 0; i < 50; ++i) step();
    const long before = testsupport::AllocationCount();
    const long bulletBefore = Physics::bulletAllocationCount();
    for (int i = 0; i < 100; ++i) step();
    // Taken before the expectations, so nothing they allocate is counted. The Bullet checks stand
    // ahead of the skip and run even where our own counter is not available.
    const long ours = testsupport::AllocationCount() - before;
    EXPECT_EQ(Physics::bulletAllocationCount() - bulletBefore, 0);
    EXPECT_GT(Physics::bulletAllocationCount(), 0) << "Bullet's allocations are counted at all";
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    EXPECT_EQ(ours, 0);
}
