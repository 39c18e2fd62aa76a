// The "testdrive" course, headless, driven through the scripted keys or the test pilot.
#include "GameFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CompoundCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "game/SceneNames.h"
#include "content/CourseInfo.h"
#include "dev/CoursePilot.h"
#include "scenes/Scenes.h"
#include "vehicle/RotateObject.h"
#include "vehicle/SmoothFollow.h"
#include "vehicle/UpDownObject.h"

#include <algorithm>

using namespace courier;
using engine::KeyCode;
using engine::Vector3;

namespace {

// Counts the contacts the level relies on, as the vehicle receives them.
class ContactProbe : public engine::Component {
public:
    int exitEnters = 0, exitExits = 0, finishContacts = 0;
    void OnTriggerEnter(engine::Collider& c) override { exitEnters += c.gameObject().name() == "exitcollider"; }
    void OnTriggerExit(engine::Collider& c) override { exitExits += c.gameObject().name() == "exitcollider"; }
    void OnCollisionEnter(engine::Collision& c) override {
        finishContacts += c.collider() && c.collider()->gameObject().CompareTag("finishline");
    }
};

class TestDriveTest : public GameTest {
protected:
    // The scene must be loaded before Bind can look up the vehicle, and the probe goes on before a
    // test runs its first frame, so it also receives the first entry into the exit volume. Bind
    // does not renew the probe: after a reload it still refers to the earlier vehicle.
    void SetUp() override {
        GameTest::SetUp();
        RegisterScenes();
        engine::SceneManager::LoadSceneNow(std::string(SceneNames::testdrive));
        Bind();
        ASSERT_NE(vehicle, nullptr);
        course = engine::FindObjectOfType<CourseInfo>()->geometry;
        probe = vehicle->AddComponent<ContactProbe>();
    }

    CoursePilot* Pilot() {
        return engine::GameObject::Create("Pilot")->AddComponent<CoursePilot>(course, hud, &vehicle->transform());
    }
    // Sideways distance of the vehicle from the centreline at a distance along the course.
    float Offset(float distance) const {
        // Projecting onto the road's right vector leaves out the distance along the road; the
        // result is positive to the right and negative to the left.
        return glm::dot(vehicle->transform().position() - course->At(distance).center, course->Right(distance));
    }
    // Puts the vehicle on the road at a distance, at rest, heading along it.
    void PlaceAt(float distance) {
        vehicle->transform().SetPosition(course->SurfacePoint(distance, 0.0f, 0.8f));
        // The heading is applied without the road's bank or slope, so this suits level stretches.
        // Clearing both velocities makes the van start at rest whatever it did before.
        vehicle->transform().SetRotation(engine::Math::AngleAxis(course->At(distance).heading, Vector3(0, 1, 0)));
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
    // Folds the 0 to 360 angle into -180 to 180: 350 becomes -10, so a left turn reads as
    // negative.
    float Yaw() const { return engine::Math::DeltaAngle(0.0f, vehicle->transform().eulerAngles().y); }

    std::shared_ptr<const CourseGeometry> course;
    ContactProbe* probe = nullptr;
};

template <class T>
int CountOf() {
    return static_cast<int>(engine::FindObjectsOfType<T>().size());
}

}  // namespace

TEST_F(TestDriveTest, TheCourseHoldsWhatTheGameLooksUp) {
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "testdrive");
    for (const char* data : {"vehicles.json", "testdrive.json", "Vehicle data", "Course data", "no Car", "no gameplay",
                             "no controls", "no SteeringControl", "no Wheel"})
        EXPECT_EQ(LogCount(data), 0) << data;

    // The vehicle: body, collider, car, four mounts with a wheel and a tyre each.
    EXPECT_NE(vehicle->GetComponent<engine::CompoundCollider>(), nullptr);
    EXPECT_NE(body, nullptr);
    EXPECT_NE(car, nullptr);
    for (const char* m : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"}) {
        ASSERT_NE(WheelAt(m), nullptr) << m;
        EXPECT_NE(vehicle->transform().Find(std::string(m) + "/Graphic"), nullptr) << m;
    }
    EXPECT_NEAR(body->mass(), VehicleCatalog::Load(engine::AssetPath("vehicles.json")).Get(0).body.mass, 1e-6f);

    // The controllers the car and the HUD find by name and path.
    EXPECT_NE(level, nullptr);
    EXPECT_NE(hud, nullptr);
    EXPECT_NE(wheelUI, nullptr);
    EXPECT_EQ(hud->objCar.get(), car);

    // Ground and road: static triangle meshes, a few hundred metres across.
    for (auto* mc : engine::FindObjectsOfType<engine::MeshCollider>()) {
        const std::string& name = mc->gameObject().name();
        EXPECT_GT(mc->triangleCount(), 100) << name;
        // The road is drawn in pieces, its children.
        std::size_t drawn = 0;
        const engine::Transform& t = mc->transform();
        for (int i = 0; i < t.childCount(); ++i)
            drawn += t.GetChild(i)->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh()->triangles().size();
        // Both totals count indices, three per triangle, with the render side summed over the
        // children. Each child must carry a MeshFilter, because the lookup above is used without a
        // check.
        EXPECT_EQ(drawn, mc->indices().size()) << name << ": the render mesh and the collider are the same triangles";
    }
    EXPECT_NE(engine::GameObject::Find("Ground"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Road"), nullptr);
    const engine::Bounds ground = engine::GameObject::Find("Ground")->GetComponent<engine::Collider>()->bounds();
    EXPECT_GT(ground.size().x, 300.0f);
    EXPECT_GT(ground.size().z, 300.0f);

    // A straight of at least 150 ahead of the start, then a banked curve, a bump field and a ramp.
    const CourseLayout& layout = course->layout();
    const CourseSample start = course->At(layout.vehicleStart.distance);
    // Checks 31 points, from 0 to 150 in steps of 5, against the start: same heading and height,
    // and a bank of exactly 0.
    for (float d = 0; d <= 150.0f; d += 5.0f) {
        const CourseSample s = course->At(layout.vehicleStart.distance + d);
        EXPECT_NEAR(s.heading, start.heading, 1e-3f) << d;
        EXPECT_NEAR(s.center.y, start.center.y, 1e-4f) << d;
        EXPECT_EQ(s.bank, 0.0f) << d;
    }
    // The maxima run over the whole course, so these checks show that a bank and a rise exist, not
    // where. fabs lets a curve bank to either side.
    float maxBank = 0, maxRise = 0;
    for (const CourseSample& s : course->samples()) {
        maxBank = std::fmax(maxBank, std::fabs(s.bank));
        maxRise = std::fmax(maxRise, s.center.y);
    }
    EXPECT_GT(maxBank, 8.0f);
    EXPECT_GT(maxRise, 1.0f);
    bool bumps = false;
    for (const CourseSegment& s : layout.segments) bumps = bumps || (s.bumpSpacing > 0 && s.bumpHeight > 0);
    EXPECT_TRUE(bumps);

    // Gold tyres, the finish line and the exit volume.
    const auto tyres = engine::FindObjectsOfType<engine::SphereCollider>();
    int gold = 0;
    for (auto* c : tyres) gold += c->gameObject().name() == "goldtyre" && c->isTrigger();
    EXPECT_GE(gold, 3);
    engine::GameObject* finish = engine::GameObject::FindWithTag("finishline");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->GetComponent<engine::BoxCollider>(), nullptr);
    // It has to be solid: the finish is reported through OnCollisionEnter, which a trigger does
    // not raise.
    EXPECT_FALSE(finish->GetComponent<engine::BoxCollider>()->isTrigger());
    engine::GameObject* exit = engine::GameObject::Find("exitcollider");
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->GetComponent<engine::Collider>()->isTrigger());
    EXPECT_TRUE(exit->GetComponent<engine::Collider>()->bounds().Contains(vehicle->transform().position()));
    EXPECT_TRUE(exit->GetComponent<engine::Collider>()->bounds().Contains(finish->transform().position()));

    // The chase camera and the props.
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<SmoothFollow>(), nullptr);
    // target is static, one for all cameras, so it has to point at the vehicle of the scene just
    // loaded.
    EXPECT_EQ(SmoothFollow::target.get(), &vehicle->transform());
    EXPECT_GE(CountOf<RotateObject>(), 3);
    EXPECT_GE(CountOf<UpDownObject>(), 2);
    EXPECT_NE(engine::RenderSettings::skybox(), nullptr);
}

TEST_F(TestDriveTest, HoldingTheAcceleratorDrivesStraightOnUprightAndFinite) {
    const Vector3 start = vehicle->transform().position();
    Key(KeyCode::UpArrow, true);
    float minUp = 1.0f;
    bool finite = true;
    for (int f = 0; f < 6 * 60; ++f) {
        engine::FrameLoop::RunFrame(1.0f / 60.0f);
        minUp = std::fmin(minUp, Uprightness());
        // Checked in every frame, because std::fmin ignores a NaN argument: a NaN uprightness
        // would leave minUp at its old value and pass.
        finite = finite && Finite(vehicle->transform().position()) && Finite(body->velocity()) &&
                 Finite(body->angularVelocity()) && std::isfinite(car->motorSpeed);
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(minUp, 0.99f);
    const Vector3 moved = vehicle->transform().position() - start;
    // The start heads along +z, so z is the distance driven and x the drift to the side over the
    // six seconds.
    EXPECT_GT(moved.z, 100.0f);
    EXPECT_LT(std::fabs(moved.x), 0.5f);
    EXPECT_GT(ForwardSpeed(), 25.0f);
    EXPECT_TRUE(hud->isAccelerate);
}

TEST_F(TestDriveTest, TheBrakeStopsTheVanAndItStaysStopped) {
    Key(KeyCode::UpArrow, true);
    Seconds(4.0f);
    // Makes sure there is speed to lose; a van that never got going would pass the stop checks
    // below.
    ASSERT_GT(ForwardSpeed(), 20.0f);
    Key(KeyCode::UpArrow, false);
    Seconds(0.05f);  // one pedal key per frame: a press in the release's frame would be lost
    Key(KeyCode::DownArrow, true);
    Seconds(4.0f);
    EXPECT_LT(glm::length(body->velocity()), 0.2f);
    const float z = vehicle->transform().position().z;
    Seconds(2.0f);
    EXPECT_NEAR(vehicle->transform().position().z, z, 0.1f) << "no creeping on, and no reversing";
    EXPECT_GT(Uprightness(), 0.99f);
}

TEST_F(TestDriveTest, SteeringRightTurnsRightAndLeftTurnsLeft) {
    // One arrow and one letter key, so both kinds of steering key are used. Each pass reloads the
    // scene to start from the same place, and Bind then replaces the pointers to the old vehicle.
    for (KeyCode turn : {KeyCode::RightArrow, KeyCode::A}) {
        SCOPED_TRACE(static_cast<int>(turn));
        engine::SceneManager::LoadSceneNow(std::string(SceneNames::testdrive));
        Bind();
        Key(KeyCode::UpArrow, true);
        Seconds(2.0f);
        const float x0 = vehicle->transform().position().x;
        Key(turn, true);
        Seconds(1.5f);
        // The sign makes one set of checks serve both turns: a left yaw of -30 becomes 30. A turn
        // past 180 would wrap and fail, since 190 reads as -170.
        const float sign = turn == KeyCode::RightArrow ? 1.0f : -1.0f;
        EXPECT_GT(Yaw() * sign, 10.0f);
        EXPECT_LT(Yaw() * sign, 180.0f);
        EXPECT_GT((vehicle->transform().position().x - x0) * sign, 1.0f);
        EXPECT_GT(Uprightness(), 0.95f);
        Key(turn, false);
        Key(KeyCode::UpArrow, false);
        Seconds(0.1f);
    }
}

TEST_F(TestDriveTest, AtFullThrottleTheVanTakesTheBankedCurveTheBumpsAndTheRampToTheFinish) {
    CoursePilot* pilot = Pilot();
    float minUp = 1.0f, maxOff = 0.0f;
    // Takes the first segment as the straight and the second as a half turn, whose arc length is
    // radius · pi: a radius of 50 would add 157.1.
    const float curveEnd = course->layout().segments[0].length + course->layout().segments[1].radius * engine::Math::PI;
    // Starts high so the first speed in the curve replaces it. If the van never got there it would
    // stay at 1e9 and pass, which the progress check below rules out.
    float curveSpeed = 1e9f;
    // At most 1800 frames, 30 simulated seconds, so a stuck van ends in a failed check and not in
    // an endless loop.
    for (int f = 0; f < 30 * 60 && !gameplay::isGameStopped; ++f) {
        engine::FrameLoop::RunFrame(1.0f / 60.0f);
        minUp = std::fmin(minUp, Uprightness());
        maxOff = std::fmax(maxOff, std::fabs(Offset(pilot->progress())));
        if (pilot->progress() > course->layout().segments[0].length && pilot->progress() < curveEnd)
            curveSpeed = std::fmin(curveSpeed, ForwardSpeed());
    }
    EXPECT_TRUE(gameplay::isGameStopped) << "the level ends at the finish line";
    EXPECT_GT(pilot->progress(), course->layout().finishLine.distance - 10.0f);
    EXPECT_GT(minUp, 0.95f) << "stable all the way";
    EXPECT_LT(maxOff, course->layout().roadHalfWidth - 1.0f) << "on the road all the way";
    EXPECT_GT(curveSpeed, 25.0f) << "through the curve at speed";
    EXPECT_EQ(probe->finishContacts, 1);
}

TEST_F(TestDriveTest, TouchingTheFinishLineClearsTheLevelOnce) {
    PlaceAt(course->layout().finishLine.distance - 25.0f);
    Key(KeyCode::UpArrow, true);
    int frames = 0;
    while (!gameplay::isGameStopped && frames++ < 10 * 60) engine::FrameLoop::RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(gameplay::isGameStopped);
    EXPECT_EQ(probe->finishContacts, 1);
    const Vector3 gate = engine::GameObject::FindWithTag("finishline")->transform().position();
    // Being close to the gate shows that the contact ended the level and not something earlier on
    // the road.
    EXPECT_LT(glm::length(vehicle->transform().position() - gate), 6.0f);
    Seconds(1.0f);
    EXPECT_TRUE(gameplay::isGameStopped);
}

TEST_F(TestDriveTest, ReversingOffTheCourseRaisesTheExitTriggerOnce) {
    engine::FrameLoop::RunFrames(2);
    EXPECT_EQ(probe->exitEnters, 1) << "the vehicle starts inside the course's volume";
    // With this flag off the accelerator key drives backwards. It is set before the key goes down,
    // so the van does not first move forward.
    controls::isGearFwd = false;
    Key(KeyCode::UpArrow, true);
    // The volume follows the road: inside means inside one of its boxes.
    const std::vector<ExitBox> boxes = course->ExitBoxes();
    const auto inside = [&](const Vector3& p) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const ExitBox& b) { return CourseGeometry::Inside(b, p); });
    };
    int frames = 0;
    while (probe->exitExits == 0 && frames++ < 20 * 60) engine::FrameLoop::RunFrame(1.0f / 60.0f);
    // The volume is made up of boxes but acts as one collider, so passing from one box into the
    // next must not count as leaving. The three further seconds show that no second exit or entry
    // follows.
    EXPECT_EQ(probe->exitExits, 1);
    EXPECT_LT(ForwardSpeed(), -5.0f) << "backwards, in reverse gear";
    Seconds(3.0f);
    EXPECT_FALSE(inside(vehicle->transform().position()));
    EXPECT_EQ(probe->exitExits, 1);
    EXPECT_EQ(probe->exitEnters, 1);
}

TEST_F(TestDriveTest, TheChaseCameraRidesBehindAndAboveTheVan) {
    Key(KeyCode::UpArrow, true);
    Seconds(3.0f);
    const engine::Transform& cam = engine::Camera::main()->transform();
    const Vector3 rel = cam.position() - vehicle->transform().position();
    // hypot takes the horizontal distance alone, so 9 away and 4 up are checked apart. On the
    // straight the van heads along +z, so behind means a smaller z.
    EXPECT_NEAR(std::hypot(rel.x, rel.z), 9.0f, 1.0f);
    EXPECT_NEAR(rel.y, 4.0f, 0.5f);
    EXPECT_LT(rel.z, 0.0f) << "behind";
    // Above 0.8 the two directions differ by less than 37 degrees. Looking straight at the van
    // from 9 back and 4 up tilts the view by 24 degrees, cosine 0.91, which fits.
    EXPECT_GT(glm::dot(cam.forward(), vehicle->transform().forward()), 0.8f);
}

TEST_F(TestDriveTest, ThePropsSpinAndSlide) {
    // Old and new values are paired by position in the list, which needs FindObjectsOfType to
    // return the same props in the same order both times.
    std::vector<engine::Quaternion> spins;
    std::vector<float> zs;
    for (auto* r : engine::FindObjectsOfType<RotateObject>()) spins.push_back(r->transform().localRotation());
    for (auto* u : engine::FindObjectsOfType<UpDownObject>()) zs.push_back(u->transform().position().z);
    Seconds(1.0f);
    int i = 0;
    for (auto* r : engine::FindObjectsOfType<RotateObject>())
        EXPECT_GT(engine::Math::Angle(r->transform().localRotation(), spins[static_cast<std::size_t>(i++)]), 10.0f);
    i = 0;
    for (auto* u : engine::FindObjectsOfType<UpDownObject>())
        EXPECT_GT(std::fabs(u->transform().position().z - zs[static_cast<std::size_t>(i++)]), 3.0f);
}
