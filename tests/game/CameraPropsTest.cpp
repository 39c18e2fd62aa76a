// The chase camera's two views, its freeze and turn-following, and the spinning and sliding props.
#include "GameFixture.h"

#include "vehicle/RotateObject.h"
#include "vehicle/SmoothFollow.h"
#include "vehicle/UpDownObject.h"

using namespace courier;
using engine::Vector3;
using engine::Math::EulerToQuaternion;

namespace {

// The pointers belong to the scene that Build loads, so each Build has to look them up again.
class CameraTest : public GameTest {
protected:
    void Build(const Vector3& targetPos, float targetYaw, float distance = 7.0f, float height = 3.0f) {
        // The lambda's own van and cam are locals that hide the members, which is why the members
        // are found by name afterwards. The camera starts far from where the tests expect it, so
        // finding it in place shows that it moved.
        Load([=] {
            engine::GameObject* van = engine::GameObject::Create("Van");
            van->transform().SetPosition(targetPos);
            van->transform().SetEulerAngles(Vector3(0, targetYaw, 0));
            engine::GameObject* cam = engine::GameObject::Create("Cam");
            cam->transform().SetPosition(Vector3(-20, 1, -20));
            auto* f = cam->AddComponent<SmoothFollow>();
            f->distance = distance;
            f->height = height;
            SmoothFollow::target = &van->transform();
        });
        van = &engine::GameObject::Find("Van")->transform();
        cam = &engine::GameObject::Find("Cam")->transform();
        follow = cam->gameObject().GetComponent<SmoothFollow>();
    }
    // Where the chase view settles for the current values.
    Vector3 Settled() const {
        // Only the yaw counts, and the height replaces the offset's y. For a van at (3, 2, 4)
        // turned 30 degrees, distance 7 and height 3 give about (-0.5, 5, -2.06). Both are read at
        // the call, so the helper still fits after changeCamera has replaced them.
        const float yaw = van->eulerAngles().y;
        Vector3 p = van->position() - engine::Math::AngleAxis(yaw, Vector3(0, 1, 0)) * Vector3(0, 0, 1) * follow->distance;
        p.y = van->position().y + follow->height;
        return p;
    }
    engine::Transform* van = nullptr;
    engine::Transform* cam = nullptr;
    SmoothFollow* follow = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraTest, TheChaseViewSettlesBehindAndAboveWithAFixedPitch) {
    Build(Vector3(3, 2, 4), 30.0f);
    engine::FrameLoop::RunFrames(1);
    EXPECT_FLOAT_EQ(follow->xRotationAngle, 23.0f);
    EXPECT_TRUE(follow->blnCam1);
    EXPECT_FALSE(follow->blnCam2);
    EXPECT_FLOAT_EQ(follow->distance, 7.0f) << "the scene's values serve the first view";
    // From y 1 the camera must reach 2 + 3 = 5. The fraction 70 / 60 has to be limited to 1,
    // otherwise this frame would overshoot to about 5.67.
    EXPECT_NEAR(cam->position().y, 5.0f, 1e-4f) << "height damping 70 reaches the height in one 1/60 s frame";
    engine::FrameLoop::RunFrames(120);
    ExpectNear(cam->position(), Settled(), 1e-3f);
    EXPECT_LT(engine::Math::Angle(cam->rotation(), EulerToQuaternion(Vector3(23, 30, 0))), 0.01f);
}

TEST_F(CameraTest, TheOverheadViewLooksStraightDownFromTwelveAboveAndTheSecondPressReturns) {
    Build(Vector3(3, 2, 4), 30.0f);
    engine::FrameLoop::RunFrames(1);
    follow->changeCamera();
    EXPECT_TRUE(follow->blnCam2);
    engine::FrameLoop::RunFrames(120);
    // Twelve above the van's y of 2 gives 14; x and z are the van's own, so no distance behind it
    // remains.
    ExpectNear(cam->position(), Vector3(3, 14, 4), 1e-3f);
    EXPECT_NEAR(glm::dot(cam->forward(), Vector3(0, -1, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam->up(), van->forward()), 1.0f, 1e-3f) << "turning with the vehicle's heading";

    follow->changeCamera();
    // The return does not bring back the scene's 7 and 3; the first view now has 10 and 5, and
    // Settled works from those.
    EXPECT_FLOAT_EQ(follow->distance, 10.0f);
    EXPECT_FLOAT_EQ(follow->height, 5.0f);
    EXPECT_FLOAT_EQ(follow->xRotationAngle, 23.0f);
    EXPECT_TRUE(follow->blnCam1);
    engine::FrameLoop::RunFrames(120);
    ExpectNear(cam->position(), Settled(), 1e-3f);
}

TEST_F(CameraTest, BeforeItStartsTheButtonDoesNothing) {
    Build(Vector3(0), 0.0f);
    follow->blnCam1 = false;  // neither view showing
    // With both view flags off the toggle finds no view to leave, so the distance of 7 stays.
    follow->changeCamera();
    EXPECT_FLOAT_EQ(follow->distance, 7.0f);
    EXPECT_FALSE(follow->blnCam2);
}

TEST_F(CameraTest, TheCameraFreezesWhenTheLevelStopsOrIsPausedOrHasNoTarget) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // The stop and pause flags outlive the scene, so one left by an earlier round would freeze
        // the camera and hide a missing check in the next.
        ResetSharedState();
        Build(Vector3(0), 0.0f);
        engine::FrameLoop::RunFrames(60);
        const Vector3 before = cam->position();
        const engine::Quaternion turn = cam->rotation();
        if (which == 0) gameplay::isGameStopped = true;
        if (which == 1) controls::isPaused = true;
        if (which == 2) SmoothFollow::target.reset();
        van->SetPosition(Vector3(10, 3, 10));
        van->SetEulerAngles(Vector3(0, 90, 0));
        engine::FrameLoop::RunFrames(60);
        // Exact equality is meant: the van has moved and turned, so even one damped follow step
        // would change these values.
        EXPECT_EQ(cam->position(), before);
        EXPECT_EQ(cam->rotation(), turn);
    }
}

TEST_F(CameraTest, AVehicleTurningPastTheBackIsFollowedTheShortWay) {
    Build(Vector3(0), 10.0f);
    engine::FrameLoop::RunFrames(120);
    van->SetEulerAngles(Vector3(0, 350, 0));
    engine::FrameLoop::RunFrames(1);
    const float yaw = cam->eulerAngles().y;
    // From 10 to 350 degrees is 20 back across zero, not 340 forward. One frame covers 10 / 60 of
    // it, 3.33 degrees, leaving 6.67; the long way would give about 66.67.
    EXPECT_NEAR(yaw, 10.0f - 20.0f * 10.0f / 60.0f, 1e-2f);
}

TEST_F(CameraTest, ThePitchTweenShowsWhileTheFollowStepIsSkipped) {
    Build(Vector3(0), 0.0f);
    engine::FrameLoop::RunFrames(60);
    // With the follow step off, a pitch that still changes can come only from the tween
    // changeCamera starts, here from 23 towards 90 degrees.
    gameplay::isGameStopped = true;
    follow->changeCamera();
    Seconds(0.1f);
    const float halfway = cam->localEulerAngles().x;
    EXPECT_GT(halfway, 30.0f);
    EXPECT_LT(halfway, 85.0f);
    Seconds(0.2f);
    EXPECT_NEAR(cam->localEulerAngles().x, 90.0f, 0.5f);
}

namespace {

class PropTest : public GameTest {
protected:
    engine::Transform* Spinner(const std::string& axis, float speed, const Vector3& startEuler = Vector3(0)) {
        Load([=] {
            engine::GameObject* go = engine::GameObject::Create("Prop");
            go->transform().SetEulerAngles(startEuler);
            auto* r = go->AddComponent<RotateObject>();
            r->rotaionAxis = axis;
            r->rotationSpeed = speed;
        });
        return &engine::GameObject::Find("Prop")->transform();
    }
};

}  // namespace

TEST_F(PropTest, SpinnersTurnAboutTheirOwnAxisNamedInEitherCase) {
    const engine::Quaternion start = EulerToQuaternion(Vector3(0, 0, 30));
    struct Case { const char* axis; float speed; Vector3 axisLocal; } cases[] = {
        {"Y", 90, {0, 1, 0}}, {"y", 90, {0, 1, 0}}, {"X", 45, {1, 0, 0}}, {"x", -45, {1, 0, 0}},
        {"Z", 60, {0, 0, 1}}, {"z", 60, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        engine::Transform* t = Spinner(c.axis, c.speed, Vector3(0, 0, 30));
        Seconds(1.0f);
        // Multiplying on the right turns the prop about its own axis; on the left it would be the
        // world's. The 30 degree roll at the start keeps the two apart for X and Y. One second at
        // 90 degrees per second is a quarter turn.
        const engine::Quaternion expected = start * engine::Math::AngleAxis(c.speed, c.axisLocal);
        EXPECT_LT(engine::Math::Angle(t->rotation(), expected), 0.05f);
    }
}

TEST_F(PropTest, AnyOtherAxisTextLeavesTheSpinnerStill) {
    // The whole text has to be one letter: spaces are not trimmed, and no letter is picked out of
    // a longer word.
    for (const char* axis : {"", " y", "Yaw", "xy", "w", "Y "}) {
        SCOPED_TRACE(std::string("\"") + axis + "\"");
        engine::Transform* t = Spinner(axis, 90);
        Seconds(1.0f);
        EXPECT_EQ(t->rotation(), engine::Quaternion(1, 0, 0, 0));
    }
}

TEST_F(PropTest, TheAxisTextIsReadEveryFrame) {
    engine::Transform* t = Spinner("none", 90);
    Seconds(0.5f);
    t->gameObject().GetComponent<RotateObject>()->rotaionAxis = "y";
    Seconds(1.0f);
    // 90 rather than 135 degrees: the half second under the unknown name is not made up later.
    EXPECT_NEAR(t->eulerAngles().y, 90.0f, 0.5f);
}

TEST_F(PropTest, SpinnersStandStillWhileTheLevelIsStoppedOrPaused) {
    for (bool paused : {false, true}) {
        // One flag is raised per round, so each must hold the spinner by itself; the reset clears
        // the one before.
        ResetSharedState();
        engine::Transform* t = Spinner("Y", 90);
        (paused ? controls::isPaused : gameplay::isGameStopped) = true;
        Seconds(1.0f);
        EXPECT_EQ(t->rotation(), engine::Quaternion(1, 0, 0, 0)) << paused;
    }
}

TEST_F(PropTest, SlidersPingPongTheirWorldZToMinus79) {
    Load([] {
        for (float z : {21.0f, -40.0f, -79.0f}) {
            engine::GameObject* go = engine::GameObject::Create("Slider" + std::to_string(static_cast<int>(z)));
            go->transform().SetPosition(Vector3(5, 2, z));
            go->AddComponent<UpDownObject>();
        }
    });
    engine::Transform* a = &engine::GameObject::Find("Slider21")->transform();
    engine::Transform* b = &engine::GameObject::Find("Slider-40")->transform();
    engine::Transform* still = &engine::GameObject::Find("Slider-79")->transform();
    EXPECT_EQ(a->gameObject().GetComponent<UpDownObject>()->go.get(), nullptr) << "remembered when it starts";
    // A trip takes 3 s whatever its length, so at 1.5 s the slider from 21 is near -29 and the one
    // from -40 near -59.5.
    Seconds(1.5f);
    EXPECT_EQ(a->gameObject().GetComponent<UpDownObject>()->go.get(), &a->gameObject());
    EXPECT_NEAR(a->position().z, (21.0f - 79.0f) / 2.0f, 0.5f);
    EXPECT_NEAR(b->position().z, (-40.0f - 79.0f) / 2.0f, 0.5f);
    Seconds(1.5f);
    EXPECT_NEAR(a->position().z, -79.0f, 0.5f) << "every slider reaches the same absolute z";
    EXPECT_NEAR(b->position().z, -79.0f, 0.5f);
    Seconds(3.0f);
    EXPECT_NEAR(a->position().z, 21.0f, 0.5f) << "and comes back";
    EXPECT_FLOAT_EQ(a->position().x, 5.0f);
    EXPECT_FLOAT_EQ(a->position().y, 2.0f);
    EXPECT_FLOAT_EQ(still->position().z, -79.0f);
}

TEST_F(PropTest, SlidersFollowTheTimeScale) {
    Load([] {
        engine::GameObject* go = engine::GameObject::Create("Slider");
        go->transform().SetPosition(Vector3(0, 0, 0));
        go->AddComponent<UpDownObject>();
    });
    engine::Transform* t = &engine::GameObject::Find("Slider")->transform();
    Seconds(0.5f);
    const float z = t->position().z;
    // The slider is already under way here, so an unchanged z means it was halted, not that it had
    // yet to start.
    engine::Time::SetTimeScale(0.0f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(t->position().z, z);
}
