// Each of the three vehicles, as the player drives it: top speed and coasting, full lock at top
// speed, a full-lock slalom, and the test course's curve, bumps and ramp at full throttle.
#include "GameFixture.h"

#include "engine/render/AssetPath.h"
#include "game/SceneNames.h"
#include "content/CourseInfo.h"
#include "dev/CoursePilot.h"
#include "scenes/Scenes.h"

#include <algorithm>

using namespace courier;
using engine::KeyCode;
using engine::Vector3;

namespace {

// Drives each shipped vehicle with simulated key presses and measures speed, tilt and path frame
// by frame. The flat-ground tests follow one order: OnFlatGround releases the keys and builds the
// scene, ToTopSpeed leaves the throttle held, and Run steps frames while raising a maximum tilt
// that the caller owns. The course test instead loads the real test-drive scene and lets a
// CoursePilot steer. The last test drives nothing and only compares the tunings in the shared
// catalog.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxTilt = 30.0f;  // degrees from upright: past this a vehicle is going over

// The catalog is read on the first call and shared by the later ones. It is const, so a test that
// needs a changed tuning takes a copy.
const VehicleCatalog& Shipped() {
    static const VehicleCatalog catalog = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    return catalog;
}

// The test parameter is the vehicle's index in the catalog. The same number picks its name in
// VehicleName and its "Player<n>" object on the course.
class VehicleHandlingTest : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    // The vehicle on open flat ground, at rest, heading +z, with no key held.
    void OnFlatGround() {
        // A test may call this twice, and ToTopSpeed leaves UpArrow down. Without the release, and
        // the two frames that follow it, the second vehicle would start with the throttle already
        // held.
        for (KeyCode k : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) Key(k, false);
        engine::FrameLoop::RunFrames(2);
        VehicleTuning t = Shipped().Get(GetParam());
        ASSERT_EQ(t.index, GetParam()) << "the shipped data holds each vehicle";
        t.index = 0;  // the rig looks up "Player0"
        Load([t] {
            FlatGround(3000.0f);
            Controllers();
            BuildVehicle(t, Vector3(0, RestDrop(t) + 0.05f, 0), 0.0f);
        });
        Bind();
    }

    // Flat out until the speed has settled.
    float ToTopSpeed() {
        // The key stays down on return, so whatever the caller does next happens under full
        // throttle until it releases UpArrow.
        Key(KeyCode::UpArrow, true);
        Seconds(12.0f);
        return ForwardSpeed();
    }

    // Runs frames, keeping the largest tilt from upright, degrees.
    void Run(float seconds, float& maxTilt) {
        // Adding 0.5 rounds to the nearest frame before the cast cuts the fraction: 1.5 s gives
        // 90.5, so 90 frames. maxTilt is only ever raised, so it must start at 0 and can be
        // carried through several runs.
        for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) {
            engine::FrameLoop::RunFrame(kFrame);
            maxTilt = std::max(maxTilt, Tilt());
        }
    }

    // Rounding can put the cosine just above 1, where acos gives NaN, hence the clamp. An
    // uprightness of 0.99 is a tilt of about 8 degrees.
    float Tilt() const { return std::acos(std::clamp(Uprightness(), -1.0f, 1.0f)) * engine::Math::Rad2Deg; }
    // The length of the whole velocity, so sliding sideways counts as speed too.
    float Speed() const { return glm::length(body->velocity()); }
    float Heading() const { return vehicle->transform().eulerAngles().y; }
};

// The result becomes part of the test's name, so each must be unique and hold only letters, digits
// or underscores. The array has no bounds check: a new parameter value needs a new entry here.
std::string VehicleName(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"Van", "BoxTruck", "Lorry"};
    return names[info.param];
}

}  // namespace

TEST_P(VehicleHandlingTest, ReachesItsTopSpeedAndCoastsToAStopInAVehicleLikeDistance) {
    OnFlatGround();
    const float top = ToTopSpeed();
    EXPECT_GT(top, 18.0f);
    EXPECT_LT(top, 35.0f);
    EXPECT_NEAR(car->motorSpeed, top, 3.0f) << "the driven wheels roll with the road";

    const Vector3 from = vehicle->transform().position();
    Key(KeyCode::UpArrow, false);
    int frames = 0;
    // The cap of 3600 frames, 60 s of game time, ends the loop for a vehicle that never slows
    // down. The speed check after the loop then reports it.
    while (Speed() > 0.5f && frames < 60 * 60) {
        engine::FrameLoop::RunFrame(kFrame);
        ++frames;
    }
    const Vector3 rolled = vehicle->transform().position() - from;
    EXPECT_LT(Speed(), 0.5f) << "it stops within a minute";
    // Engine braking and drag bring it in: neither a wall nor ice.
    EXPECT_GT(glm::length(rolled), 3.0f * top);
    // The allowed distance grows with the speed reached: from 20 units per second the vehicle must
    // roll between 60 and 140 units.
    EXPECT_LT(glm::length(rolled), 7.0f * top);
    EXPECT_LT(std::fabs(rolled.x), 1.0f) << "straight on";
    EXPECT_GT(Uprightness(), 0.99f);
}

TEST_P(VehicleHandlingTest, FullLockAtTopSpeedForThreeSecondsTurnsWithoutRollingOver) {
    // Each direction gets a freshly built scene, so the left turn doesn't start from what the
    // right turn left behind.
    for (KeyCode turn : {KeyCode::RightArrow, KeyCode::LeftArrow}) {
        SCOPED_TRACE(turn == KeyCode::RightArrow ? "right" : "left");
        OnFlatGround();
        ToTopSpeed();
        const float from = Heading();
        Key(turn, true);
        float maxTilt = 0.0f;
        Run(3.0f, maxTilt);
        Key(turn, false);
        EXPECT_LT(maxTilt, kMaxTilt);
        // A right turn raises the heading and a left turn lowers it. The sign makes a turn the
        // intended way positive for both, so steering the wrong way fails the check too.
        const float turned = engine::Math::DeltaAngle(from, Heading()) * (turn == KeyCode::RightArrow ? 1.0f : -1.0f);
        EXPECT_GT(turned, 30.0f) << "full lock turns it, sliding or not";
        EXPECT_GT(Speed(), 10.0f) << "no spin to a standstill";
        // Straightened up again, it settles on its wheels.
        Run(2.0f, maxTilt);
        // This looks at the tilt at this moment, not at the maximum, which still holds the lean
        // from the turn.
        EXPECT_LT(Tilt(), 5.0f);
    }
}

TEST_P(VehicleHandlingTest, AFullLockSlalomOfOneAndAHalfSecondsASideStaysOnItsWheels) {
    OnFlatGround();
    const float top = ToTopSpeed();
    float maxTilt = 0.0f;
    // Eight sides of 1.5 s make 12 s, starting to the right and ending to the left. No frame runs
    // between releasing one key and pressing the other, so the steering goes straight from lock to
    // lock.
    for (int side = 0; side < 8; ++side) {
        const KeyCode turn = side % 2 ? KeyCode::LeftArrow : KeyCode::RightArrow;
        Key(turn, true);
        Run(1.5f, maxTilt);
        Key(turn, false);
    }
    EXPECT_LT(maxTilt, kMaxTilt);
    EXPECT_GT(ForwardSpeed(), 0.5f * top) << "still driving forwards, not spun round";
    Run(2.0f, maxTilt);
    EXPECT_LT(Tilt(), 5.0f);
}

TEST_P(VehicleHandlingTest, TakesTheTestCoursesCurveBumpsAndRampAtFullThrottle) {
    RegisterScenes();
    // The choice has to be stored before the scene loads, because the chosen player object is
    // expected to be active straight afterwards.
    engine::PlayerPrefs::SetInt("selectedcar", GetParam());
    engine::SceneManager::LoadSceneNow(std::string(SceneNames::testdrive));
    Bind();
    // The vehicle under test is "Player0" to "Player2" here, not always "Player0" as on flat
    // ground. Both vehicle and body are pointed at it, since the measuring helpers read them.
    vehicle = engine::GameObject::Find("Player" + std::to_string(GetParam()));
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(vehicle->activeSelf());
    body = vehicle->GetComponent<engine::Rigidbody>();
    const auto course = engine::FindObjectOfType<CourseInfo>()->geometry;
    auto* pilot = engine::GameObject::Create("Pilot")->AddComponent<CoursePilot>(course, hud, &vehicle->transform());

    float maxTilt = 0.0f, maxOff = 0.0f;
    int frames = 0;
    for (; frames < 60 * 60 && !gameplay::isGameStopped; ++frames) {
        engine::FrameLoop::RunFrame(kFrame);
        maxTilt = std::max(maxTilt, Tilt());
        const float d = pilot->progress();
        // The dot product with the road's right-hand direction keeps only the sideways part of the
        // distance from the centre line. The absolute value treats both edges alike.
        maxOff = std::max(maxOff, std::fabs(glm::dot(vehicle->transform().position() - course->At(d).center, course->Right(d))));
    }
    EXPECT_TRUE(gameplay::isGameStopped) << "it reaches the finish line";
    EXPECT_LT(maxTilt, kMaxTilt);
    // The position measured is the vehicle's origin, so one unit is kept for its width: on a road
    // of half width 5 it may stray less than 4.
    EXPECT_LT(maxOff, course->layout().roadHalfWidth - 1.0f) << "on the road all the way";
}

INSTANTIATE_TEST_SUITE_P(EachVehicle, VehicleHandlingTest, ::testing::Values(0, 1, 2), VehicleName);

// The van is the quick one, the lorry the heavy one; each sounds and looks like itself.
TEST_F(GameTest, TheThreeVehiclesAreDistinct) {
    ASSERT_EQ(Shipped().vehicles().size(), 3u);
    const VehicleTuning &van = Shipped().Get(0), &truck = Shipped().Get(1), &lorry = Shipped().Get(2);
    EXPECT_LT(van.body.mass, truck.body.mass);
    EXPECT_LT(truck.body.mass, lorry.body.mass);
    EXPECT_GT(van.car.maxAcceleration, truck.car.maxAcceleration);
    EXPECT_GT(truck.car.maxAcceleration, lorry.car.maxAcceleration);
    EXPECT_NE(van.sound.engine, truck.sound.engine);
    EXPECT_NE(truck.sound.engine, lorry.sound.engine);
    // Inequality doesn't carry over from one pair to the next as "less than" does, so the third
    // pair needs its own check.
    EXPECT_NE(van.sound.engine, lorry.sound.engine);
    for (const VehicleTuning* v : {&van, &truck, &lorry}) {
        SCOPED_TRACE(v->name);
        EXPECT_GT(v->look.parts.size(), 20u) << "a model of its own, not the collider boxes";
        // Longer vehicles sit on a longer wheelbase and turn wider.
        EXPECT_GT(v->mounts.frontLeft.z, v->mounts.backLeft.z);
    }
    // The wheelbase is the front mount's z minus the back mount's, which the loop above has shown
    // to be positive.
    EXPECT_LT(van.mounts.frontLeft.z - van.mounts.backLeft.z, truck.mounts.frontLeft.z - truck.mounts.backLeft.z);
    EXPECT_LT(truck.mounts.frontLeft.z - truck.mounts.backLeft.z, lorry.mounts.frontLeft.z - lorry.mounts.backLeft.z);
    EXPECT_TRUE(lorry.look.twinRear);
}
