// The raycast wheel: grounding, compression, friction targets and smoothing, slips, motor feedback, the tyre.
#include "GameFixture.h"

#include "engine/physics/BoxCollider.h"

using namespace courier;
using engine::Vector3;

namespace {

// One wheel under a weightless cart whose velocity the test sets; the ground is flat at y = 0.
struct OneWheel {
    // These pointers belong to the scene Build loaded last. rb is null for a cart without a body
    // and tyre for a mount without a graphic, so tests that turn either off must not use it.
    engine::GameObject* root = nullptr;
    engine::Rigidbody* rb = nullptr;
    Wheel* wheel = nullptr;
    engine::Transform* mount = nullptr;
    engine::Transform* tyre = nullptr;
};

// The wheel these tests measure: smaller travel and softer springs than the van's, so a mount 0.5
// above the ground compresses the suspension by a third.
WheelSettings TestWheel() {
    WheelSettings s;
    // Radius and travel add up to the ray's length, 0.6 + 0.15 = 0.75. Expected values below are
    // worked out from these settings and change with them.
    s.wheelRadius = 0.6f;
    s.suspensionRange = 0.15f;
    s.suspensionForce = 190.0f;
    s.suspensionDamp = 17.0f;
    s.compressionFrictionFactor = 0.7f;
    s.sidewaysFriction = 60.0f;
    s.sidewaysDamp = 2.0f;
    s.sidewaysSlipVelocity = 2.0f;
    s.sidewaysSlipForce = 15.0f;
    s.sidewaysSlipFriction = 23.0f;
    s.sidewaysStiffnessFactor = 0.3f;
    s.forwardFriction = 40.0f;
    s.forwardSlipVelocity = 10.0f;
    s.forwardSlipForce = 50.0f;
    s.forwardSlipFriction = 5.0f;
    s.forwardStiffnessFactor = 0.5f;
    s.frictionSmoothing = 1.0f;
    return s;
}

struct WheelOptions {
    float mountHeight = 0.5f;  // 0.5 of a 0.75 ray: compression 1/3
    bool body = true;
    bool graphic = true;
    bool ownColliderBelow = false;
    float yaw = 0.0f;  // the mount's turn
    std::function<void(Wheel&)> tune = nullptr;
};

class WheelTest : public GameTest {
protected:
    OneWheel Build(const WheelOptions& o = {}) {
        Load([o] {
            FlatGround();
            engine::GameObject* root = engine::GameObject::Create("Cart");
            root->transform().SetPosition(Vector3(0, o.mountHeight, 0));
            // The cart's own box is centred 0.6 above the mount with an extent of 0.4, which keeps
            // it clear of the downward ray.
            root->AddComponent<engine::BoxCollider>(Vector3(0, 0.6f, 0), Vector3(0.4f));
            if (o.body) root->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            if (o.ownColliderBelow) {
                engine::GameObject* skirt = engine::GameObject::Create("Skirt", &root->transform());
                skirt->AddComponent<engine::BoxCollider>(Vector3(0, -0.2f, 0), Vector3(0.2f));
            }
            engine::GameObject* mount = engine::GameObject::Create("mount", &root->transform());
            mount->transform().SetLocalEulerAngles(Vector3(0, o.yaw, 0));
            Wheel* w = mount->AddComponent<Wheel>();
            static_cast<WheelSettings&>(*w) = TestWheel();
            if (o.tune) o.tune(*w);
            if (o.graphic) engine::GameObject::Create("Graphic", &mount->transform());
        });
        OneWheel r;
        r.root = engine::GameObject::Find("Cart");
        r.rb = r.root->GetComponent<engine::Rigidbody>();
        r.mount = r.root->transform().Find("mount");
        r.wheel = r.mount->gameObject().GetComponent<Wheel>();
        r.tyre = r.mount->Find("Graphic");
        return r;
    }
    static constexpr float dt = 0.02f;
};

float SpinDegrees(const engine::Transform& t) {
    return 2.0f * std::acos(std::fmin(1.0f, std::fabs(t.localRotation().w))) * engine::Math::Rad2Deg;
}

}  // namespace

TEST_F(WheelTest, CreationFindsTheBodyTheTyreAndTheCircumference) {
    OneWheel r = Build();
    EXPECT_EQ(r.wheel->parent.get(), r.rb);
    EXPECT_EQ(r.wheel->graphic.get(), r.tyre);
    EXPECT_FLOAT_EQ(r.wheel->wheelCircumference, 2.0f * engine::Math::PI * 0.6f);
    EXPECT_FLOAT_EQ(r.wheel->usedForwardFriction, 0.0f);
    EXPECT_FALSE(r.wheel->driven);
}

TEST_F(WheelTest, CompressionFrictionFactorScalesTheTargetsByCompression) {
    struct Case { float factor; float scale; } cases[] = {
        {0.0f, 1.0f},                       // friction ignores compression
        {1.0f, 1.0f / 3.0f},                // proportional to it
        {0.7f, 1.0f - 0.7f * 2.0f / 3.0f},  // in between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        OneWheel r = Build({.tune = [c](Wheel& w) {
            w.compressionFrictionFactor = c.factor;
            w.frictionSmoothing = 0.0f;
        }});
        r.wheel->Step(dt);
        ASSERT_TRUE(r.wheel->grounded());
        EXPECT_NEAR(r.wheel->hit.distance, 0.5f, 1e-4f);
        EXPECT_NEAR(r.wheel->usedForwardFriction, 40.0f * c.scale, 1e-3f);
        EXPECT_NEAR(r.wheel->usedSideFriction, 60.0f * c.scale, 1e-3f);
    }
}

// The fraction is dt / smoothing: 0.02 / 0.5 = 0.04. Zero and negative smoothing jump to the
// target at once. With smoothing 1 the first step gives 40 · 0.02 = 0.8, and the second covers
// 0.02 of the remainder: 40 · (1 - 0.98²) = 1.584.
TEST_F(WheelTest, SmoothingMovesTheUsedFrictionAFractionOfTheWayPerStep) {
    struct Case { float smoothing; float fraction; } cases[] = {{1.0f, dt}, {0.5f, 2 * dt}, {0.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothing);
        OneWheel r = Build({.tune = [c](Wheel& w) {
            w.compressionFrictionFactor = 0.0f;
            w.frictionSmoothing = c.smoothing;
        }});
        r.wheel->Step(dt);
        EXPECT_NEAR(r.wheel->usedForwardFriction, 40.0f * c.fraction, 1e-4f);
        r.wheel->Step(dt);
        EXPECT_NEAR(r.wheel->usedForwardFriction, 40.0f * (1 - (1 - c.fraction) * (1 - c.fraction)), 1e-3f);
    }
}

// The slip is measured against the wheel speed from before the step: 0 against 5 slips in the
// first step, which then stores 5, so the second finds no difference.
TEST_F(WheelTest, AFreeWheelTakesTheGroundSpeedThenRollsWithoutSlip) {
    OneWheel r = Build();
    r.rb->SetVelocity(Vector3(0, 0, 5));
    r.wheel->Step(dt);
    EXPECT_NEAR(r.wheel->speed, 5.0f, 1e-5f);
    EXPECT_GT(r.wheel->forwardSlip, 0.0f);
    r.wheel->Step(dt);
    EXPECT_NEAR(r.wheel->speed, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r.wheel->forwardSlip, 0.0f) << "no slip, no forward force";
}

// Turned 90 degrees about y, the tyre's forward axis points along +x and its right axis along -z.
// A velocity along +z then has no forward part and a negative sideways one.
TEST_F(WheelTest, ASteeredMountTurnsItsFrictionAxesWithIt) {
    OneWheel r = Build({.yaw = 90.0f});
    r.rb->SetVelocity(Vector3(0, 0, 5));  // straight across the turned tyre
    r.wheel->Step(dt);
    EXPECT_NEAR(r.wheel->speed, 0.0f, 1e-5f);
    EXPECT_LT(r.wheel->sideSlip, 0.0f);
    EXPECT_GT(r.wheel->usedSideFriction, 0.0f);
}

TEST_F(WheelTest, TheSidewaysFrictionAndDamperEachPushAgainstTheSlide) {
    // Sliding sideways at 1 unit/s, with no slip yet: the friction pushes back with sidewaysFriction,
    // the damper with sidewaysDamp, so the body loses (friction + damp) / mass · dt of its slide.
    struct Case { float friction, damp; } cases[] = {{6.0f, 0.0f}, {0.0f, 6.0f}, {6.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.friction << " " << c.damp);
        OneWheel r = Build({.tune = [c](Wheel& w) {
            // Equal normal and slipping friction keep the expected force the same whatever the
            // slip is.
            w.sidewaysFriction = w.sidewaysSlipFriction = c.friction;
            w.sidewaysDamp = c.damp;
            w.compressionFrictionFactor = 0.0f;
            w.frictionSmoothing = 0.0f;
        }});
        r.rb->SetVelocity(Vector3(1, 0, 0));
        // The wheel applies forces; the velocity changes when Physics::Step integrates them, so
        // this order matters. For 6 and 4 the slide loses 10 · 0.02 / mass = 0.2 / mass.
        r.wheel->Step(dt);
        engine::Physics::Step(dt);
        EXPECT_NEAR(r.rb->velocity().x, 1.0f - (c.friction + c.damp) / r.rb->mass() * dt, 1e-4f);
    }
}

TEST_F(WheelTest, SlipsKeepTheirSignAndTheTargetsUseTheirSquare) {
    // With the speed term alone the slip is slipV / forwardSlipVelocity, sign included.
    OneWheel r = Build({.tune = [](Wheel& w) { w.forwardStiffnessFactor = 1.0f; }});
    r.rb->SetVelocity(Vector3(0, 0, -4));
    r.wheel->Step(dt);
    EXPECT_NEAR(r.wheel->forwardSlip, -0.4f, 1e-5f);

    float used[2];
    for (int i = 0; i < 2; ++i) {
        OneWheel w = Build({.tune = [](Wheel& x) { x.frictionSmoothing = 0.0f; }});
        // The target is computed from the slip left by the step before, so seeding it here decides
        // the result although the cart stands still. Both signs square to 0.36.
        w.wheel->forwardSlip = i ? 0.6f : -0.6f;
        w.wheel->Step(dt);
        used[i] = w.wheel->usedForwardFriction;
    }
    EXPECT_FLOAT_EQ(used[0], used[1]);
    EXPECT_LT(used[0], 40.0f * (1.0f - 0.7f * 2.0f / 3.0f));
}

// The feedback is slip speed · used friction · dt / motorTorque, with the friction as smoothed in
// this same step. The target is 21.33, one step gives 0.4267, and 5 · 0.4267 · 0.02 / 2 = 0.0213.
// motorTorque is a divisor, so it is set to a nonzero value before stepping.
TEST_F(WheelTest, ADrivenWheelFeedsItsFrictionBackToTheMotor) {
    OneWheel r = Build();
    Car* car = r.root->AddComponent<Car>();
    r.wheel->car = car;
    r.wheel->driven = true;
    car->motorTorque = 2.0f;
    r.rb->SetVelocity(Vector3(0, 0, 5));
    r.wheel->Step(dt);
    const float expected = 5.0f * r.wheel->usedForwardFriction * dt / 2.0f;
    EXPECT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(car->motorSpeed, expected);
    EXPECT_FLOAT_EQ(r.wheel->speed, 0.0f) << "a driven wheel's speed is the car's to write";
}

// The ray meets the ground at 0.5, less than the radius of 0.6, so the offset is negative and the
// tyre is lifted: 0.5 + 0.1 = 0.6. With no hit it hangs the full suspensionRange below the mount:
// 5 - 0.15 = 4.85.
TEST_F(WheelTest, TheTyreSitsAtTheContactAndHangsAtFullTravelInTheAir) {
    OneWheel r = Build();
    r.wheel->Step(dt);
    // origin + down * (distance - radius): 0.1 above the mount.
    EXPECT_NEAR(r.tyre->position().y, 0.6f, 1e-4f);

    OneWheel air = Build({.mountHeight = 5.0f});
    air.wheel->Step(dt);
    EXPECT_FALSE(air.wheel->grounded());
    EXPECT_NEAR(air.tyre->position().y, 5.0f - 0.15f, 1e-5f);
}

// When the nearest hit is the wheel's own vehicle, the ray does not look past it for ground. The
// second cart is the control: same height, no skirt, compression 1 - 0.6 / 0.75 = 0.2, so its
// spring must offset part of gravity's -0.2 per step.
TEST_F(WheelTest, AWheelStandingOnlyOnItsOwnVehicleIsAirborneAndPushesNothing) {
    engine::Physics::SetGravity(Vector3(0, -10, 0));
    OneWheel r = Build({.mountHeight = 0.6f, .ownColliderBelow = true});
    r.rb->SetUseGravity(true);
    r.wheel->Step(dt);
    EXPECT_FALSE(r.wheel->grounded()) << "the ground is in reach, but the skirt is hit first";
    EXPECT_NEAR(r.tyre->position().y, 0.6f - 0.15f, 1e-5f);
    engine::Physics::Step(dt);
    EXPECT_NEAR(r.rb->velocity().y, -10.0f * dt, 1e-4f) << "gravity alone";

    OneWheel ground = Build({.mountHeight = 0.6f});
    ground.rb->SetUseGravity(true);
    ground.wheel->Step(dt);
    engine::Physics::Step(dt);
    EXPECT_GT(ground.rb->velocity().y, -10.0f * dt + 1e-3f) << "the spring pushes";
}

// State seeded by hand must come through ten steps without ground unchanged. The spin covers 10 ·
// 0.02 · 3 = 0.6 of a circumference of 3.77, or 57.3 degrees, well under the 180 where SpinDegrees
// folds back.
TEST_F(WheelTest, AnAirborneTyreKeepsItsStateAndSpinsAtItsLastSpeed) {
    OneWheel r = Build({.mountHeight = 5.0f});
    r.wheel->speed = 3.0f;
    r.wheel->forwardSlip = -0.25f;
    r.wheel->sideSlip = 0.5f;
    r.wheel->usedForwardFriction = 12.0f;
    r.wheel->usedSideFriction = 13.0f;
    for (int i = 0; i < 10; ++i) r.wheel->Step(dt);
    EXPECT_FLOAT_EQ(r.wheel->speed, 3.0f);
    EXPECT_FLOAT_EQ(r.wheel->forwardSlip, -0.25f);
    EXPECT_FLOAT_EQ(r.wheel->sideSlip, 0.5f);
    EXPECT_FLOAT_EQ(r.wheel->usedForwardFriction, 12.0f);
    EXPECT_FLOAT_EQ(r.wheel->usedSideFriction, 13.0f);
    const float expected = 10 * dt * 3.0f / r.wheel->wheelCircumference * 360.0f;
    EXPECT_NEAR(SpinDegrees(*r.tyre), expected, 0.01f);
    // About the tyre's own x axis, rolling forward: its top moves towards +z.
    EXPECT_GT((r.tyre->rotation() * Vector3(0, 1, 0)).z, 0.0f);
}

// Body and tyre are independent: without a tyre the spring still lifts and the friction brakes,
// and without a body the wheel still finds the ground and places the tyre.
TEST_F(WheelTest, AMountWithoutTyreStillPushesAndARootWithoutBodyPushesNothing) {
    OneWheel bare = Build({.graphic = false});
    bare.rb->SetVelocity(Vector3(0, 0, 5));
    bare.wheel->Step(dt);
    engine::Physics::Step(dt);
    EXPECT_TRUE(bare.wheel->grounded());
    EXPECT_GT(bare.rb->velocity().y, 0.0f);
    EXPECT_LT(bare.rb->velocity().z, 5.0f);

    OneWheel loose = Build({.body = false});
    EXPECT_FALSE(loose.wheel->parent);
    loose.wheel->Step(dt);
    EXPECT_TRUE(loose.wheel->grounded());
    EXPECT_NEAR(loose.tyre->position().y, 0.6f, 1e-4f);
}

// These settings scale the slips, where a plain division 5 / 0 is infinite and 0 / 0 is NaN. The
// slips feed the next step's targets and the smoothed friction carries over, so one bad value
// would persist; hence several steps.
TEST_F(WheelTest, NonPositiveSlipScalesGiveNoNaN) {
    OneWheel r = Build({.tune = [](Wheel& w) {
        w.forwardSlipForce = 0.0f;
        w.forwardSlipVelocity = 0.0f;
        w.sidewaysSlipForce = -1.0f;
        w.sidewaysSlipVelocity = 0.0f;
    }});
    r.rb->SetVelocity(Vector3(1, 0, 5));
    for (int i = 0; i < 5; ++i) r.wheel->Step(dt);
    EXPECT_TRUE(std::isfinite(r.wheel->forwardSlip));
    EXPECT_TRUE(std::isfinite(r.wheel->sideSlip));
    EXPECT_TRUE(std::isfinite(r.wheel->usedForwardFriction));
}
