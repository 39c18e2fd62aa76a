// The car controller: brake, throttle, the three steering modes and the editor's keys, mounts, motor, contacts.
#include "GameFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "game/TiltCalibration.h"

#include <limits>

using namespace courier;
using engine::Vector3;

namespace {

// The fixed physics step in seconds, 50 steps to a second. Expected values below that depend on
// time are worked out with it.
constexpr float dt = 0.02f;

// With neither axle driven the motor adds no speed of its own, so a test sees just what the brake
// or the throttle input does.
VehicleTuning NoDrive() {
    VehicleTuning t;
    t.car.frontWheelDrive = false;
    t.car.rearWheelDrive = false;
    return t;
}

// The motor this test measures: all-wheel drive, a wide steering range and a light motor.
void ComponentDefaults(Car& c) {
    // OneMotorStepFromRest works its expected numbers out from these values, so a change here has
    // to be carried over there.
    c.frontWheelDrive = true;
    c.rearWheelDrive = true;
    c.minSteeringAngle = 6.0f;
    c.maxSteeringAngle = 50.0f;
    c.highSpeed = 19.0f;
    c.motorMass = 1.0f;
    c.motorDrag = 1.0f;
    c.maxAcceleration = 60.0f;
    c.maxMotorSpeed = 40.0f;
    c.minTorque = 35.0f;
    c.maxTorque = 45.0f;
    c.maxReverseSpeed = 10.0f;
}

class CarTest : public GameTest {
protected:
    // Physics steps of the car alone, as the engine would run them (delta time = the fixed step).
    void Steps(int n) {
        // The loop below calls the car directly and no frame runs, so the delta time has to be set
        // by hand; otherwise it would keep whatever was there before.
        engine::Time::state().deltaTime = dt;
        for (int i = 0; i < n; ++i) car->Step(dt);
    }
    // Stores the two settings. The car looks at the stored sensitivity while it steps, so a call
    // after Rig still takes effect, which the test of non-finite values relies on.
    void Mode(int mode, float sensitivity = 2.5f) {
        engine::PlayerPrefs::SetInt("GameControl", mode);
        engine::PlayerPrefs::SetFloat("SteeringSensitivity", sensitivity);
    }
    engine::Transform* Mount(const char* name) const { return vehicle->transform().Find(name); }
};

}  // namespace

TEST_F(CarTest, CreationAndStartWireTheWheelsTheBodyAndTheControllers) {
    VehicleTuning t;
    // One axle driven and the other not, so that a flag copied to all four wheels, or to the wrong
    // axle, would show in the checks of `driven`.
    t.car.frontWheelDrive = true;
    t.car.rearWheelDrive = false;
    Rig(t);
    // One frame runs before the checks, so that references set at start are in place as well as
    // those set at creation.
    engine::FrameLoop::RunFrames(1);
    for (const char* m : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"}) EXPECT_EQ(WheelAt(m)->car.get(), car) << m;
    EXPECT_EQ(car->scriptWheelBR.get(), WheelAt("wheelBR"));
    EXPECT_TRUE(WheelAt("wheelFL")->driven);
    EXPECT_TRUE(WheelAt("wheelFR")->driven);
    EXPECT_FALSE(WheelAt("wheelBL")->driven);
    const auto* driver = vehicle->GetComponent<PlayerDriver>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(car->driver.get(), driver);
    EXPECT_EQ(driver->objControls.get(), hud);
    EXPECT_EQ(driver->objStrControl.get(), wheelUI);
    EXPECT_EQ(driver->objGamePlay.get(), level);
    // Read back from the physics body and not from the car's settings, so it proves that the
    // tuning's value arrived there.
    const Vector3 com = body->centerOfMass();
    EXPECT_NEAR(glm::length(com - t.body.centerOfMass), 0.0f, 1e-5f);
}

TEST_F(CarTest, TheBrakeWalksTheMotorSpeedToZeroInStepsOfSevenAndNeverCrossesIt) {
    Rig(NoDrive());
    hud->isBrake = true;
    car->motorSpeed = 40.0f;
    // Each step takes 7 off: 40, 33, 26, 19, 12, 5. The last 5 is less than a whole step, so the
    // speed lands on 0 and not on -2; the second 0 shows that it stays there.
    for (float expected : {33.0f, 26.0f, 19.0f, 12.0f, 5.0f, 0.0f, 0.0f}) {
        Steps(1);
        EXPECT_FLOAT_EQ(car->motorSpeed, expected);
    }
    // In reverse the same step works upwards: -12 becomes -5, and then 0 instead of 2.
    car->motorSpeed = -12.0f;
    for (float expected : {-5.0f, 0.0f, 0.0f}) {
        Steps(1);
        EXPECT_FLOAT_EQ(car->motorSpeed, expected);
    }
}

TEST_F(CarTest, TheThrottleStepsPerPhysicsStep) {
    struct Case {
        const char* name;
        float start, incr;
        bool forward;
        // The value of motorInput after each step. Going forward, a step is still added at exactly
        // 1, so increments of 1 end at 2 and increments of 0.5 at 1.5. In reverse the walk ends at
        // -1 without passing it.
        std::vector<float> inputs;
    } cases[] = {
        {"forward", 0, 1, true, {1, 2, 2, 2}},
        {"reverse", 0, 1, false, {-1, -1, -1}},
        {"gear switched while accelerating", 2, 1, false, {1, 0, -1, -1}},
        {"half increments", 0, 0.5f, true, {0.5f, 1, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig(NoDrive());
        hud->isAccelerate = true;
        // The gear lives outside the rig, in a namespace shared by the whole program, so each case
        // has to set it for itself.
        controls::isGearFwd = c.forward;
        car->motorInput = c.start;
        car->motorInputIncr = c.incr;
        for (float expected : c.inputs) {
            Steps(1);
            EXPECT_FLOAT_EQ(car->motorInput, expected);
        }
    }
}

TEST_F(CarTest, ButtonSteeringRampsPastOneByAtMostAStepAndSettlesNearZero) {
    Mode(0, 2.5f);
    Rig();
    // The change of one step: 0.02 * 1 * 2.5 = 0.05, so full lock takes about 20 steps and the 40
    // below leave time to spare.
    const float d = dt * 1.0f * 2.5f;
    hud->isTurnRight = true;
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        peak = std::fmax(peak, car->steeringInput);
        // From rest the first step must give exactly one increment, before rounding can build up
        // over many additions.
        if (i == 0) {
            EXPECT_FLOAT_EQ(car->steeringInput, d);
        }
    }
    // Twenty additions of 0.05 may round to just under 1 or just reach it, and in the first case
    // one more step is added. The peak may therefore lie anywhere from 1 to 1.05, with a little
    // slack for rounding.
    EXPECT_GT(peak, 1.0f - 1e-5f);
    EXPECT_LE(peak, 1.0f + d + 1e-5f);
    hud->isTurnRight = false;
    // The way back also goes in whole steps, so the input need not hit 0 exactly; it may rest up
    // to one step to either side.
    Steps(40);
    EXPECT_LE(std::fabs(car->steeringInput), d + 1e-5f);

    hud->isTurnLeft = true;
    Steps(40);
    EXPECT_LT(car->steeringInput, -1.0f + 1e-5f);
    EXPECT_GE(car->steeringInput, -1.0f - d - 1e-5f);
}

TEST_F(CarTest, SensitivityZeroGivesNoSteeringInAnyMode) {
    engine::Input::FeedAcceleration(Vector3(0.3f, -0.2f, -0.93f));
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Mode(mode, 0.0f);
        Rig();
        // The button and the wheel are both turned in each mode, so a mode that reads either has a
        // real input, which the sensitivity of zero must cancel.
        hud->isTurnLeft = true;
        wheelUI->wheelAngle = 60.0f;
        Steps(10);
        EXPECT_FLOAT_EQ(car->steeringInput, 0.0f);
    }
}

TEST_F(CarTest, TiltSteersOnlyWithinRangeAndInLandscape) {
    using DO = engine::DeviceOrientation;
    using SO = engine::ScreenOrientation;
    const float tilt = std::sqrt(1.0f - 0.3f * 0.3f);  // with x = 0.3, a reading of length 1
    // Either the screen or the device being in landscape is enough to steer. The reading is
    // brought to length 1 first: (0.6, 0, -1.6) has length 1.7088, so its x counts as 0.6 / 1.7088
    // = 0.3511. An x of 0.5 still steers, while (0.6, 0, -0.2), whose x becomes 0.95, is ignored.
    struct Case {
        const char* name;
        Vector3 acceleration;
        DO device;
        SO screen;
        float expected;  // the input after one step, from a start of 0.7
    } cases[] = {
        {"landscape screen", {0.6f, 0.0f, -1.6f}, DO::Portrait, SO::LandscapeLeft, 0.35112344f * 2.0f * 0.5f},
        {"landscape-right device", {0.3f, 0.0f, -tilt}, DO::LandscapeRight, SO::Portrait, 0.3f},
        {"landscape-left device", {-0.3f, 0.0f, -tilt}, DO::LandscapeLeft, SO::Portrait, -0.3f},
        {"portrait everywhere", {0.3f, 0.0f, -tilt}, DO::Portrait, SO::Portrait, 0.7f},
        {"face up, portrait screen", {0.3f, 0.0f, -tilt}, DO::FaceUp, SO::PortraitUpsideDown, 0.7f},
        {"tilted too far", {0.6f, 0.0f, -0.2f}, DO::LandscapeLeft, SO::LandscapeLeft, 0.7f},
        {"at the edge of the range", {0.5f, 0.0f, -std::sqrt(0.75f)}, DO::LandscapeLeft, SO::LandscapeLeft, 0.5f},
        {"no reading at all", {0, 0, 0}, DO::LandscapeLeft, SO::LandscapeLeft, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sensitivity of 2 times the tilt's factor of 0.5 makes 1, so the expected steering is
        // simply the x of the reading at length 1.
        Mode(1, 2.0f);
        Rig();
        engine::Input::FeedAcceleration(c.acceleration);
        engine::Input::FeedDeviceOrientation(c.device);
        engine::Screen::SetOrientation(c.screen);
        // No case that steers ends at 0.7, so finding it again after the step means that the
        // reading was ignored. The case without a reading differs: it must give 0, not keep the
        // old value and not divide by a length of zero.
        car->steeringInput = 0.7f;
        Steps(1);
        EXPECT_NEAR(car->steeringInput, c.expected, 1e-5f);
    }
}

TEST_F(CarTest, WheelModeAndTheEditorReadTheWheelWithTheirOwnFactors) {
    Mode(2, 2.0f);
    Rig();
    // The wheel counts a left turn as positive and the steering input counts it as negative, hence
    // the division by -100.
    wheelUI->wheelAngle = 40.0f;  // a left turn on screen
    Steps(1);
    // -0.4 * (2 * 0.25) = -0.2.
    EXPECT_FLOAT_EQ(car->steeringInput, (40.0f / -100.0f) * (2.0f * 0.25f));

    engine::Application::SetPlatform(engine::RuntimePlatform::OSXEditor);
    Steps(1);
    // The editor's factor is twice as large, so the same wheel angle now gives -0.4 * (2 * 0.5) =
    // -0.4.
    EXPECT_FLOAT_EQ(car->steeringInput, (40.0f / -100.0f) * (2.0f * 0.5f));
}

TEST_F(CarTest, TheEditorDrivesFromTheKeyboardAxes) {
    engine::Application::SetPlatform(engine::RuntimePlatform::OSXEditor);
    Mode(0, 2.5f);
    Rig();
    hud->isTurnLeft = true;  // the buttons play no part in the editor
    Key(engine::KeyCode::UpArrow, true);
    // D here and the left arrow further down: letters and arrows feed the same horizontal axis.
    Key(engine::KeyCode::D, true);
    // Whole frames run here, not the car alone, because the forward speed checked below needs the
    // physics world to move the body.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(car->steeringInput, 1.0f);
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), 1.0f);
    EXPECT_GE(car->motorInput, 1.0f);
    EXPECT_GT(ForwardSpeed(), 1.0f);

    // The first pair of keys is let go before the opposite pair is pressed, so that the two
    // directions are not held at once.
    Key(engine::KeyCode::UpArrow, false);
    Key(engine::KeyCode::D, false);
    Key(engine::KeyCode::DownArrow, true);
    Key(engine::KeyCode::LeftArrow, true);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(car->steeringInput, -1.0f);
    EXPECT_LE(car->motorInput, -1.0f + 1e-6f);
}

TEST_F(CarTest, AnUnknownControlModeLeavesTheSteeringWhereItIs) {
    // One value just past the known modes 0 to 2, one below them and one far away.
    for (int mode : {3, -1, 42}) {
        SCOPED_TRACE(mode);
        Mode(mode);
        Rig();
        // The button and the wheel both ask for a right turn, so falling back to either of these
        // modes would move the input away from 0.3.
        hud->isTurnRight = true;
        wheelUI->wheelAngle = -80.0f;
        car->steeringInput = 0.3f;
        Steps(5);
        EXPECT_FLOAT_EQ(car->steeringInput, 0.3f);
    }
}

TEST_F(CarTest, TheFirstStepSteersStraightAndLaterStepsTurnTheFrontMounts) {
    Mode(0);
    Rig();
    hud->isTurnRight = true;
    car->steeringInput = 0.9f;
    // The step ends with a steering angle above 0, yet the mounts are still straight: a new angle
    // reaches them only on the following step. Code that compares mount and angle has to allow for
    // this lag of one step.
    Steps(1);
    for (const char* m : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"})
        EXPECT_NEAR(engine::Math::Angle(Mount(m)->localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f) << m;
    EXPECT_GT(car->steeringAngle, 0.0f);
    Steps(1);
    // The mount's forward axis after its turn. A positive x points right, and a y of 0 means that
    // it turned about the up axis alone. Both front mounts get the same angle, with no difference
    // between the inner and the outer wheel.
    const Vector3 fl = Mount("wheelFL")->localRotation() * Vector3(0, 0, 1);
    const Vector3 fr = Mount("wheelFR")->localRotation() * Vector3(0, 0, 1);
    EXPECT_GT(fl.x, 0.0f) << "turned right";
    EXPECT_NEAR(glm::length(fl - fr), 0.0f, 1e-6f);
    EXPECT_NEAR(fl.y, 0.0f, 1e-6f) << "the up axis is kept";
    EXPECT_NEAR((Mount("wheelBL")->localRotation() * Vector3(0, 0, 1)).x, 0.0f, 1e-6f);
}

TEST_F(CarTest, RearSteeringTurnsTheRearMountsTheOtherWay) {
    VehicleTuning t;
    t.car.rearWheelSteering = true;
    Mode(0);
    Rig(t);
    hud->isTurnRight = true;
    // One step would not do, since the first leaves the mounts straight.
    Steps(5);
    EXPECT_GT((Mount("wheelFR")->localRotation() * Vector3(0, 0, 1)).x, 0.0f);
    EXPECT_LT((Mount("wheelBR")->localRotation() * Vector3(0, 0, 1)).x, 0.0f);
}

TEST_F(CarTest, WithoutADrivenAxleTheMotorAndSteeringAngleNeverMove) {
    Mode(0);
    Rig(NoDrive());
    hud->isTurnRight = true;
    hud->isAccelerate = true;
    // Thirty steps of 0.05 are enough to bring the steering input to full lock, so an angle that
    // is still 0 comes from the missing drive and not from a lack of input.
    Steps(30);
    EXPECT_FLOAT_EQ(car->steeringAngle, 0.0f);
    EXPECT_FLOAT_EQ(car->motorSpeed, 0.0f);
    EXPECT_NEAR(engine::Math::Angle(Mount("wheelFL")->localRotation(), engine::Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(CarTest, OneMotorStepFromRest) {
    Rig();
    ComponentDefaults(*car);
    hud->isAccelerate = true;
    Steps(1);
    EXPECT_FLOAT_EQ(car->motorInput, 1.0f);
    // At rest the torque starts from maxTorque: 45 / 30 * an input of 1 = 1.5.
    EXPECT_FLOAT_EQ(car->motorTorque, 45.0f / 30.0f);
    EXPECT_FLOAT_EQ(car->motorAccel, 60.0f);
    // An acceleration of 60 over a step of 0.02 s gives 1.2.
    EXPECT_FLOAT_EQ(WheelAt("wheelFL")->speed, 1.2f) << "the wheels get the speed before the drag";
    EXPECT_FLOAT_EQ(WheelAt("wheelBR")->speed, 1.2f);
    // The drag is divided by the torque and comes off after the wheels have their speed: 1.2 - 1.2
    // * 1 / 1.5 * 0.02 = 1.184.
    EXPECT_FLOAT_EQ(car->motorSpeed, 1.2f - 1.2f * 1.0f / 1.5f * dt);
    EXPECT_FLOAT_EQ(car->steeringAngle, 50.0f);

    // Beyond the top speed neither acceleration nor drag acts.
    car->motorSpeed = 41.0f;
    // The top speed is 40. At 41 the motor is neither pushed further nor pulled back, and the
    // wheels are given the 41 as it is.
    Steps(1);
    EXPECT_FLOAT_EQ(car->motorSpeed, 41.0f);
    EXPECT_FLOAT_EQ(WheelAt("wheelFL")->speed, 41.0f);
    // The throttle input has grown to 2 by this second step, and at top speed the torque comes
    // from minTorque: 35 / 30 * 2 = 2.33, above the floor of 1.
    EXPECT_FLOAT_EQ(car->motorTorque, std::fmax(35.0f / 30.0f * 2.0f, 1.0f));

    // With the throttle released the torque is 1 and the steering angle follows the body's speed.
    car->motorInput = 0.0f;
    hud->isAccelerate = false;
    car->motorSpeed = 10.0f;
    // Half of highSpeed (19), so the steering angle must lie halfway between 50 and 6 degrees, at
    // 28.
    body->SetVelocity(Vector3(0, 0, 9.5f));
    Steps(1);
    EXPECT_FLOAT_EQ(car->motorTorque, 1.0f);
    EXPECT_NEAR(car->steeringAngle, 28.0f, 1e-4f);
    // With the torque at its floor of 1, the drag alone takes 10 * 0.02 = 0.2 off the speed.
    EXPECT_FLOAT_EQ(car->motorSpeed, 10.0f - 10.0f * dt);
}

TEST_F(CarTest, MotorFeedbackDividesByTheTorqueAndSurvivesTheFirstStep) {
    Rig();
    car->AddForceOnMotor(3.0f);
    EXPECT_FLOAT_EQ(car->motorSpeed, 3.0f) << "before any motor step the torque's floor of 1 stands in";
    car->motorTorque = 2.0f;
    car->AddForceOnMotor(3.0f);
    // 3 from the first call plus 3 / 2 from this one.
    EXPECT_FLOAT_EQ(car->motorSpeed, 4.5f);
}

TEST_F(CarTest, GoldTyresAreCollectedByTheirExactNameOnly) {
    Rig();
    // Only the first name may match. The others miss by a suffix, a plural, a capital, a leading
    // space or a missing part, so a search by prefix, by substring or without regard to case would
    // fail here.
    const char* names[] = {"goldtyre", "goldtyre (1)", "goldtyres", "Goldtyre", " goldtyre", "tyre"};
    std::vector<engine::SphereCollider*> triggers;
    for (const char* n : names) {
        auto* c = engine::GameObject::Create(n)->AddComponent<engine::SphereCollider>(Vector3(0), 0.5f);
        c->SetIsTrigger(true);
        // Far from the car, so that no real overlap collects a tyre; the handler is called by hand
        // below.
        c->transform().SetPosition(Vector3(50, 1, 50));
        triggers.push_back(c);
    }
    // Collecting only marks the object for destruction. No frame runs before the checks, so the
    // pointers in `triggers` can still be read.
    for (auto* c : triggers) car->OnTriggerEnter(*c);
    for (std::size_t i = 0; i < triggers.size(); ++i)
        EXPECT_EQ(triggers[i]->gameObject().destroyPending(), i == 0) << names[i];
}

TEST_F(CarTest, DrivingThroughAGoldTyreCollectsIt) {
    Rig(VehicleTuning{}, 0.75f, [] {
        auto* tyre = engine::GameObject::Create("goldtyre");
        tyre->SetLayer(engine::Physics::IgnoreRaycastLayer);
        tyre->transform().SetPosition(Vector3(0, 1, 15));
        tyre->AddComponent<engine::SphereCollider>(Vector3(0), 0.9f)->SetIsTrigger(true);
    });
    hud->isAccelerate = true;
    Seconds(4.0f);
    // Past the tyre at z = 15 and its radius of 0.9, so the car drove through the trigger and was
    // not held up by it.
    EXPECT_GT(vehicle->transform().position().z, 20.0f);
    EXPECT_EQ(engine::GameObject::Find("goldtyre"), nullptr);
}

TEST_F(CarTest, OnlyAContactTaggedFinishlineEndsTheLevel) {
    Rig();
    engine::FrameLoop::RunFrames(1);
    auto* wall = engine::GameObject::Create("Wall")->AddComponent<engine::BoxCollider>();
    // Put together by hand with nothing but the collider set, which is how the handler gets to the
    // object and its tag.
    engine::Collision hitWall;
    hitWall.collider_ = wall;
    car->OnCollisionEnter(hitWall);
    EXPECT_FALSE(gameplay::isGameStopped);
    // The same wall and the same contact as before: the tag is the one thing that changes.
    wall->gameObject().SetTag("finishline");
    car->OnCollisionEnter(hitWall);
    EXPECT_TRUE(gameplay::isGameStopped);
    car->OnCollisionEnter(hitWall);  // the level controller ignores it now
    EXPECT_TRUE(gameplay::isGameStopped);
}

TEST_F(CarTest, AVehicleThatFallsOutOfTheWorldIsReportedOnceAndStops) {
    Load([] {
        Controllers();
        // The scene has no ground for the vehicle to land on, and the low start spares the test
        // the long fall down from road height.
        BuildVehicle(VehicleTuning{}, Vector3(0, -995, 0), 0.0f);
    });
    Bind();
    hud->isAccelerate = true;
    Seconds(3.0f);
    EXPECT_FALSE(body->simulated());
    EXPECT_EQ(LogCount("fell out of the world"), 1);
    // The throttle is still held from here on. Spin, motor speed and position are noted now and
    // compared after two more seconds, which would show a car that keeps working on a body no
    // longer simulated.
    engine::Transform* tyre = vehicle->transform().Find("wheelBL/Graphic");
    const engine::Quaternion spin = tyre->localRotation();
    const float motor = car->motorSpeed;
    const Vector3 where = vehicle->transform().position();
    Seconds(2.0f);
    EXPECT_EQ(tyre->localRotation(), spin) << "the tyre does not spin for ever";
    EXPECT_FLOAT_EQ(car->motorSpeed, motor);
    EXPECT_EQ(vehicle->transform().position(), where);
    EXPECT_EQ(LogCount("fell out of the world"), 1);
}

TEST_F(CarTest, NonFiniteSteeringValuesAreTakenAsZeroWithOneLogLine) {
    Rig();
    // Stored once the HUD has started: its creation puts a bad stored value right, and its start
    // centres the wheel.
    engine::FrameLoop::RunFrames(1);
    Mode(2, std::numeric_limits<float>::infinity());
    wheelUI->wheelAngle = 30.0f;
    // Three steps meet the same bad value, but it may be logged once, not once per step.
    Steps(3);
    EXPECT_FLOAT_EQ(car->steeringInput, 0.0f);
    EXPECT_EQ(LogCount("\"SteeringSensitivity\" is not a finite number"), 1);

    // A good sensitivity is stored again, so that the wheel's angle is the only bad value left.
    Mode(2, 2.5f);
    wheelUI->wheelAngle = std::numeric_limits<float>::quiet_NaN();
    hud->isAccelerate = true;
    // A full second of driving under throttle: a NaN let through would spread from the steering to
    // the body, which the check of the position would catch.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(car->steeringInput, 0.0f);
    EXPECT_EQ(LogCount("steering wheel's angle is not a finite number"), 1);
    EXPECT_TRUE(Finite(vehicle->transform().position()));
}

namespace {

// The accelerometer (g) of a device in landscape, pitched `pitchDeg` towards the player and then
// turned `rollDeg` about the axis pointing from the player, as a steering wheel is turned.
Vector3 Held(float pitchDeg, float rollDeg) {
    // The rightmost rotation acts first, so the device is pitched and then rolled. The inverse
    // carries the world's straight down into the device's own axes: Held(0, 10) gives x = sin 10°
    // = 0.174 and z = -cos 10° = -0.985.
    const engine::Quaternion pose = engine::Math::AngleAxis(rollDeg, Vector3(0, 1, 0)) *
                                    engine::Math::AngleAxis(pitchDeg, Vector3(1, 0, 0));
    return glm::inverse(pose) * Vector3(0, 0, -1);
}

}  // namespace

TEST_F(CarTest, ACentredTiltSteersAsAFlatDeviceDidAroundItsNeutralPoseWithASmallDeadZone) {
    // One step from 0.7, so that a reading the car ignores comes back as 0.7 and cannot pass for a
    // small steering value.
    const auto steer = [this](const Vector3& reading) {
        engine::Input::FeedAcceleration(reading);
        engine::Input::FeedDeviceOrientation(engine::DeviceOrientation::LandscapeLeft);
        car->steeringInput = 0.7f;
        Steps(1);
        return car->steeringInput;
    };
    Mode(1, 2.0f);
    Rig();
    // Before anyone centres: the flat pose, no dead zone, as it always was.
    const float flatRight = steer(Held(0, 10)), flatLeft = steer(Held(0, -10));
    // A sensitivity of 2 times 0.5 is 1, so the steering equals the sine of the roll.
    EXPECT_NEAR(flatRight, std::sin(10.0f * engine::Math::Deg2Rad), 1e-5f);
    EXPECT_NEAR(steer(Held(0, 1)), std::sin(1.0f * engine::Math::Deg2Rad), 1e-5f);
    const float pitchedUncentred = steer(Held(30, 10));

    // Held at 30° to the player and centred there.
    ASSERT_TRUE(TiltCalibration::Centre(Held(30, 0)));
    EXPECT_NEAR(steer(Held(30, 10)), flatRight, 1e-5f);
    EXPECT_NEAR(steer(Held(30, -10)), flatLeft, 1e-5f);
    EXPECT_NE(pitchedUncentred, flatRight) << "centring is what made the difference";
    // Inside the dead zone the steering is 0. Beyond it the full value counts, not what is left
    // after the zone: 2 degrees give sin 2° = 0.035, with no part taken off. Before centring, even
    // 1 degree steered.
    struct Case {
        float rollDeg, steering;
    } dead[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {-1.4f, 0.0f}, {2.0f, std::sin(2.0f * engine::Math::Deg2Rad)}};
    for (const Case& c : dead) EXPECT_NEAR(steer(Held(30, c.rollDeg)), c.steering, 1e-5f) << c.rollDeg;
}

TEST_F(CarTest, TheCentredPoseSurvivesARestartAndABadOneIsOneLineAndTheFlatPose) {
    Mode(1, 2.0f);
    ASSERT_TRUE(TiltCalibration::Centre(Held(30, 0)));
    // A restart: the store is committed, closed and opened again; the calibration is read anew.
    const std::string dir = std::filesystem::path(engine::PlayerPrefs::path()).parent_path().string();
    ASSERT_TRUE(engine::PlayerPrefs::Close());
    // Loading from the closed store drops the pose held in memory, so the centred state found
    // later can only have come from the file.
    TiltCalibration::Load();
    EXPECT_FALSE(TiltCalibration::centred()) << "nothing stored in the closed store: the flat pose";
    engine::PlayerPrefs::Open(dir);
    Rig();  // the driver reads it when it wakes
    EXPECT_TRUE(TiltCalibration::centred());
    EXPECT_NEAR(TiltCalibration::Apply(Held(30, 10)).x, Held(0, 10).x, 1e-5f);

    struct Case {
        const char* what;
        // Damages one of the stored parts. One bad part is enough to drop the whole pose, since
        // the other two give no direction by themselves.
        std::function<void()> store;
        const char* logged;
    } cases[] = {
        {"a string", [] { engine::PlayerPrefs::SetString("option/tiltNeutral/y", "up"); }, "is a string, not a float"},
        {"a missing part", [] { engine::PlayerPrefs::DeleteKey("option/tiltNeutral/z"); }, "\"option/tiltNeutral/z\" is missing"},
        {"no direction", [] { engine::PlayerPrefs::SetFloat("option/tiltNeutral/z", -3.0f); }, "is not a direction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Centring writes a good pose again and so undoes the damage of the case before.
        ASSERT_TRUE(TiltCalibration::Centre(Held(30, 0)));
        c.store();
        // Cleared after the damage is done and just before the load, so that the counts below
        // cover the load's own lines.
        engine::Log::ClearHistory();
        TiltCalibration::Load();
        EXPECT_FALSE(TiltCalibration::centred());
        EXPECT_EQ(LogCount(c.logged), 1);
        EXPECT_EQ(engine::Log::History().size(), 1u);
        // Compared exactly: without a centred pose, Apply must hand the reading back unchanged.
        EXPECT_EQ(TiltCalibration::Apply(Vector3(0.3f, 0.1f, -0.9f)), Vector3(0.3f, 0.1f, -0.9f)) << "the flat pose";
    }
    EXPECT_FALSE(TiltCalibration::Centre(Vector3(0))) << "no reading, no centre";
}
