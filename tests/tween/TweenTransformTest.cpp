// Position and rotation tweens in world and local space, under moved and turned parents.
#include "TweenFixture.h"

using namespace engine;

namespace {

// The checks are non-fatal, so one failing call reports every axis that is off, not just the
// first.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation, whatever Euler triple names it.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_LT(Math::Angle(a, b), 0.05f);
}

}  // namespace

// The parent's move halfway separates the two spaces. A world tween must still land on its world
// target, so the local end absorbs the move: (5, 6, 7) minus (10, 5, 0) is (-5, 1, 7). A local
// tween is carried along, so its world end is (5, 6, 7) plus (10, 5, 0).
TEST_F(TweenTest, WorldAndLocalPositionUnderAMovedParent) {
    const struct {
        const char* name;
        bool local;
        bool oneAxis;
        Vector3 world;  // where the child ends, with the parent at (10, 0, 0) then moved to (10, 5, 0)
        Vector3 localEnd;
    } cases[] = {
        {"world, all axes", false, false, {5, 6, 7}, {-5, 1, 7}},
        {"local, all axes", true, false, {15, 11, 7}, {5, 6, 7}},
        {"world, x only", false, true, {5, 7, 0}, {-5, 2, 0}},
        {"local, x only", true, true, {15, 7, 0}, {5, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManager::Reset();
        GameObject* parent = GameObject::Create("levelPages");
        parent->transform().SetPosition(Vector3(10, 0, 0));
        GameObject* child = GameObject::Create("page1", &parent->transform());
        child->transform().SetLocalPosition(Vector3(0, 2, 0));

        TweenArgs a = Linear(1.0f);
        a.local = c.local;
        if (c.oneAxis) {
            // The child starts at world y 2 and nothing tweens y, so it must ride up with the
            // parent to 7. A tween that wrote back a y remembered from its start would leave it at
            // 2.
            Tween::MoveTo(child, TweenAxis::X, 5.0f, a);
        } else {
            Tween::MoveTo(child, Vector3(5, 6, 7), a);
        }
        RunSeconds(0.5f);
        parent->transform().SetPosition(Vector3(10, 5, 0));  // the parent moves mid-tween
        RunSeconds(0.5f);
        ExpectNear(child->transform().position(), c.world);
        ExpectNear(child->transform().localPosition(), c.localEnd);
    }
}

// The parent's quarter turn puts world x along the child's local z, and its scale of 2 halves
// local distances. The 50 units along world x are therefore 25 along local z, and a tween that
// wrote local x would miss both checks.
TEST_F(TweenTest, WorldPositionTweenPassesThroughWorldMidpoint) {
    GameObject* parent = GameObject::Create("frameHolder");
    parent->transform().SetPosition(Vector3(0, 0, 0));
    parent->transform().SetLocalScale(Vector3(2));
    parent->transform().SetLocalEulerAngles(Vector3(0, 90, 0));
    GameObject* frame = GameObject::Create("frame", &parent->transform());
    frame->transform().SetPosition(Vector3(-50, 1, 0));
    Tween::MoveTo(frame, TweenAxis::X, 0.0f, Linear(0.3f));
    FrameLoop::RunFrames(9);
    // Nine frames are half of the 0.3 second tween, so x has gone from -50 to -25.
    ExpectNear(frame->transform().position(), Vector3(-25, 1, 0));
    FrameLoop::RunFrames(9);
    ExpectNear(frame->transform().position(), Vector3(0, 1, 0));
}

// The midpoint shows which way the turn went, which the end alone cannot. From 350 to 10 the short
// way is +20 and passes 0, while the long way would pass 180. A turn by 540 passes 270 and ends at
// 540 - 360 = 180; cut down to its shorter arc it would pass 90.
TEST_F(TweenTest, RotateToTakesTheShorterArcAndRotateByTurnsTheFullAmount) {
    const struct {
        const char* name;
        bool by;
        float startZ, value;
        float midZ;  // read back in [0, 360)
        float endZ;
    } cases[] = {
        {"to, forward", false, 0, 90, 45, 90},
        {"to, across 0", false, 350, 10, 0, 10},
        {"to, backwards", false, 90, -45, 22.5f, 315},
        {"by, one and a half turns", true, 0, 540, 270, 180},
        {"by, backwards", true, 30, -60, 0, 330},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManager::Reset();
        GameObject* go = GameObject::Create("wheel");
        go->transform().SetEulerAngles(Vector3(0, 0, c.startZ));
        if (c.by) {
            Tween::RotateBy(go, TweenAxis::Z, c.value, Linear(1.0f));
        } else {
            Tween::RotateTo(go, TweenAxis::Z, c.value, Linear(1.0f));
        }
        RunSeconds(0.5f);
        const float mid = go->transform().eulerAngles().z;
        // The wrapped difference lets a reading just under 360 match an expected 0.
        EXPECT_LT(std::abs(Math::DeltaAngle(mid, c.midZ)), 0.05f) << mid;
        RunSeconds(0.5f);
        EXPECT_LT(std::abs(Math::DeltaAngle(go->transform().eulerAngles().z, c.endZ)), 0.05f);
        // A finished tween must be gone from the count by the time its duration has run.
        EXPECT_EQ(Tween::Count(), 0);
    }
}

// Both turns are about y, so the angles simply add: local 100 under a parent at 40 is world 140,
// and world 100 is local 60.
TEST_F(TweenTest, LocalAndWorldRotationUnderATurnedParent) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        SceneManager::Reset();
        GameObject* parent = GameObject::Create("car");
        parent->transform().SetEulerAngles(Vector3(0, 40, 0));
        GameObject* cam = GameObject::Create("camera", &parent->transform());
        TweenArgs a = Linear(0.2f);
        a.local = local;
        Tween::RotateTo(cam, TweenAxis::Y, 100.0f, a);
        RunSeconds(0.2f);
        const float y = local ? cam->transform().localEulerAngles().y : cam->transform().eulerAngles().y;
        EXPECT_NEAR(y, 100.0f, 1e-2f);
        // Reading the other space as well catches a tween that ignores the parent's turn.
        const float other = local ? cam->transform().eulerAngles().y : cam->transform().localEulerAngles().y;
        EXPECT_NEAR(other, local ? 140.0f : 60.0f, 1e-2f);
    }
}

TEST_F(TweenTest, PitchTweenOffStraightDownKeepsTheHeading) {
    // The overhead camera looks straight down (pitch 90) with a heading; tweening back to the chase
    // pitch must not turn the heading into roll.
    GameObject* cam = GameObject::Create("Main Camera");
    const float yaw = 30.0f;
    // Set as a product of turns because at pitch 90 yaw and roll share one axis, so an Euler
    // read-back cannot tell the heading from roll.
    cam->transform().SetLocalRotation(Math::AngleAxis(yaw, Vector3(0, 1, 0)) *
                                      Math::AngleAxis(90.0f, Vector3(1, 0, 0)));
    TweenArgs a = Linear(0.2f);
    a.local = true;
    Tween::RotateTo(cam, TweenAxis::X, 23.0f, a);
    RunSeconds(0.1f);
    // Halfway from 90 to 23 is 56.5.
    ExpectSameRotation(cam->transform().localRotation(), Math::EulerToQuaternion(Vector3(56.5f, yaw, 0)));
    RunSeconds(0.1f);
    ExpectSameRotation(cam->transform().localRotation(), Math::EulerToQuaternion(Vector3(23, yaw, 0)));
}

TEST_F(TweenTest, RotationTweenFollowsOtherAxesChangedByOthers) {
    // A prop spun about y by its own component while a tween tips it about x keeps both motions.
    GameObject* go = GameObject::Create("sign");
    Tween::RotateTo(go, TweenAxis::X, 40.0f, Linear(1.0f));
    RunSeconds(0.5f);
    Vector3 e = go->transform().eulerAngles();
    // Passing x back unchanged keeps the tween's progress, about 20 of 40 degrees, so only the
    // heading changes.
    go->transform().SetEulerAngles(Vector3(e.x, 70.0f, e.z));
    RunSeconds(0.5f);
    ExpectSameRotation(go->transform().rotation(), Math::EulerToQuaternion(Vector3(40, 70, 0)));
}

TEST_F(TweenTest, FullFlipAboutXPassesOverThePoles) {
    // Past 90 degrees of pitch the Euler read-back swaps to (180 - x, y + 180, z + 180); the tween
    // must keep turning about x alone.
    GameObject* go = GameObject::Create("flipper");
    go->transform().SetEulerAngles(Vector3(0, 20, 0));
    Tween::RotateBy(go, TweenAxis::X, 360.0f, Linear(1.0f));
    for (int frame = 1; frame <= 60; ++frame) {  // every frame: a fault may hide on alternate ones
        FrameLoop::RunFrame(1.0f / 60.0f);
        SCOPED_TRACE(frame);
        // Each frame adds 6 degrees, so frame 15 sits on the pole and frame 16 is at 96, which may
        // read back as (84, 200, 180). Comparing rotations accepts either triple.
        ExpectSameRotation(go->transform().rotation(), Math::EulerToQuaternion(Vector3(6.0f * frame, 20, 0)));
    }
}
