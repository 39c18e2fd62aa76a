// Motion at a speed: the move, turn, scale and turn-about-a-point keyframes.
#include "AnimateFixture.h"

#include "animate/MoveToKeyFrame.h"
#include "animate/RotateAroundKeyFrame.h"
#include "animate/RotateToKeyFrame.h"
#include "animate/ScaleToKeyFrame.h"

using namespace courier;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

namespace {

// Runs four keyframes that move, turn, scale or orbit a transform at a given speed. The first
// three tests loop over one table whose rows hold a factory, a reader that packs the driven
// property into a Vector4, and the value expected at the end. The later tests take single kinds
// with numbers chosen to be followed by hand. Wherever a keyframe is updated, Start has run first,
// SetDelta fixes the length of the frame, and Update returns true while the keyframe still has
// work to do.
struct MotionCase {
    const char* name;
    std::function<KeyFramePtr(int id, Transform* t)> make;
    std::function<Vector4(const Transform&)> read;
    Vector4 end;
};

// Must stay above kMotion: objects at namespace scope are initialised from top to bottom, and the
// table copies these components into its end value.
const Quaternion kTurned = engine::Math::EulerToQuaternion({0, 90, 0});

// Each starts from an object at the origin with a local z angle of 30 degrees.
const MotionCase kMotion[] = {
    {"MoveToKeyFrame",
     [](int id, Transform* t) { return std::make_shared<MoveToKeyFrame>(id, t, Vector3(2, 4, 6), 1.5f); },
     [](const Transform& t) { return Vector4(t.localPosition(), 0); }, Vector4(2, 4, 6, 0)},
    {"RotateToKeyFrame", [](int id, Transform* t) { return std::make_shared<RotateToKeyFrame>(id, t, kTurned, 1.5f); },
     [](const Transform& t) {
         // Components are compared one by one, so the sign matters: q and -q are the same turn but
         // would not match.
         const Quaternion q = t.localRotation();
         return Vector4(q.x, q.y, q.z, q.w);
     },
     Vector4(kTurned.x, kTurned.y, kTurned.z, kTurned.w)},
    {"ScaleToKeyFrame",
     [](int id, Transform* t) { return std::make_shared<ScaleToKeyFrame>(id, t, Vector3(3, 2, 1), 1.5f); },
     [](const Transform& t) { return Vector4(t.localScale(), 0); }, Vector4(3, 2, 1, 0)},
    // About the z axis through (1, 0, 0), up to a local z angle of 90: a 60 degree turn.
    {"RotateAroundKeyFrame",
     [](int id, Transform* t) {
         // Seen from the pivot the origin is (-1, 0, 0); 60 degrees about z takes it to (-0.5,
         // -0.866, 0), and adding the pivot back gives the (0.5, -0.866, 0) expected below.
         return std::make_shared<RotateAroundKeyFrame>(id, t, Vector3(1, 0, 0), Vector3(0, 0, 1), 90.0f, 4.0f);
     },
     [](const Transform& t) { return Vector4(t.position(), t.localEulerAngles().z); },
     Vector4(1 - 0.5f, -std::sqrt(3.0f) / 2, 0, 90)},
};

// The tolerance is absolute and per component; 0 demands equal values.
void ExpectNear(const Vector4& a, const Vector4& b, float tol) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

}  // namespace

TEST_F(AnimateTest, MotionKindsEndOnTheirGoalByTheFrameDelta) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        t->SetLocalEulerAngles({0, 0, 30});
        const Vector4 before = c.read(*t);
        KeyFramePtr k = c.make(1, t);
        k->Start();
        // The game clock means nothing to them; a frame of no delta moves nothing.
        SetDelta(0);
        SetClock(100);
        // True although nothing moved: the goal is still ahead.
        EXPECT_TRUE(k->Update());
        ExpectNear(c.read(*t), before, 1e-4f);

        SetDelta(1.0f / 60);
        int frames = 0;
        while (k->Update() && frames < 1000) ++frames;
        EXPECT_LT(frames, 1000);
        // More than ten frames shows the goal was approached over time and not reached in one
        // jump; the cap of 1000 turns a keyframe that never ends into a failure instead of a hang.
        EXPECT_GT(frames, 10);
        ExpectNear(c.read(*t), c.end, 2e-4f);
    }
}

TEST_F(AnimateTest, MotionKindsMatchTheSameKindOnTheSameTransform) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        Transform* u = MakeTransform();
        KeyFramePtr k = c.make(1, t);
        EXPECT_TRUE(k->IsEqual(*c.make(2, t)));  // the id plays no part
        EXPECT_FALSE(k->IsEqual(*c.make(1, u)));
        for (const MotionCase& other : kMotion)
            if (&other != &c) {
                // Sharing a transform is not enough: each ordered pair of different kinds must
                // compare unequal, even with the same id.
                EXPECT_FALSE(k->IsEqual(*other.make(1, t))) << other.name;
            }
        // Two keyframes whose objects are both gone count as the same.
        KeyFramePtr onU = c.make(3, u);
        // onU was made while u was alive, so both keyframes outlive their targets and IsEqual has
        // to cope with that.
        engine::Destroy(&t->gameObject());
        engine::Destroy(&u->gameObject());
        Frames(1);
        EXPECT_TRUE(k->IsEqual(*onU));
    }
}

TEST_F(AnimateTest, MotionKindsStopWhereTheyAreAndEndWhenTheirObjectIsGone) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        KeyFramePtr k = c.make(1, t);
        k->Start();
        SetDelta(0.1f);
        k->Update();
        const Vector4 midway = c.read(*t);
        k->Stop();
        // Stop must neither jump to the goal nor go back to the start.
        ExpectNear(c.read(*t), midway, 0);

        engine::Destroy(&t->gameObject());
        Frames(1);
        EXPECT_FALSE(k->Update());
    }
}

TEST_F(AnimateTest, MoveToReachesItsGoalOnTheEighthQuarterAndFinishesOnTheNinth) {
    Transform* t = MakeTransform();
    t->SetLocalPosition({4, 0, 0});
    MoveToKeyFrame k(1, t, Vector3(4, 8, 0), 0.5f);
    k.Start();
    // Speed 0.5 times 0.25 s adds 0.125 to Elapsed per update. That is a power of two, so the sums
    // are exact and can be compared with EXPECT_EQ.
    SetDelta(0.25f);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(k.Update());
        EXPECT_EQ(k.Elapsed, 0.125f * static_cast<float>(i));
    }
    // Elapsed is now exactly 1 and the object is on its goal, yet Update still returns true; only
    // going past 1 ends the keyframe, which the ninth call does while Elapsed stays at 1.
    EXPECT_TRUE(k.Update());
    EXPECT_EQ(t->localPosition(), Vector3(4, 8, 0));
    EXPECT_FALSE(k.Update());
    EXPECT_EQ(k.Elapsed, 1.0f);
    EXPECT_EQ(t->localPosition(), Vector3(4, 8, 0));
}

TEST_F(AnimateTest, ProgressKindsLandInOneFrameWhenFastAndNeverMoveAtSpeedZero) {
    SetDelta(0.1f);
    const Quaternion turned = engine::Math::EulerToQuaternion({10, 20, 30});
    {
        Transform* t = MakeTransform();
        MoveToKeyFrame m(1, t, Vector3(1, 2, 3), 50);
        RotateToKeyFrame r(1, t, turned, 50);
        ScaleToKeyFrame s(1, t, Vector3(2), 50);
        // The three can share one transform because each drives a different property. At speed 50
        // a 0.1 s frame is a step of 5, well past the goal.
        m.Start(), r.Start(), s.Start();
        // MoveTo answers by its factor: it passed 1 in this update.
        EXPECT_FALSE(m.Update());
        EXPECT_FALSE(r.Update());
        EXPECT_FALSE(s.Update());
        EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
        EXPECT_EQ(t->localRotation(), glm::normalize(turned));
        EXPECT_EQ(t->localScale(), Vector3(2));
    }
    {
        Transform* t = MakeTransform();
        MoveToKeyFrame m(1, t, Vector3(1, 2, 3), 0);
        RotateToKeyFrame r(1, t, turned, 0);
        ScaleToKeyFrame s(1, t, Vector3(2), 0);
        m.Start(), r.Start(), s.Start();
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(m.Update());
            ASSERT_TRUE(r.Update());
            ASSERT_TRUE(s.Update());
        }
        EXPECT_EQ(m.Elapsed, 0.0f);
        EXPECT_EQ(t->localPosition(), Vector3(0));
        EXPECT_EQ(t->localScale(), Vector3(1));
    }
}

TEST_F(AnimateTest, ScaleToSnapsWhenAlreadyWithinItsArrivalDistance) {
    Transform* t = MakeTransform();
    t->SetLocalScale({1, 1, 1.04f});
    // At this speed a frame covers about 0.00017, far less than the 0.04 still missing on z, so
    // only a snap can land on 1 in a single update.
    ScaleToKeyFrame s(1, t, Vector3(1), 0.01f);
    s.Start();
    SetDelta(1.0f / 60);
    EXPECT_FALSE(s.Update());
    EXPECT_EQ(t->localScale(), Vector3(1));
}

TEST_F(AnimateTest, RotateAroundTurnsByTheAngleLeftEverMoreSlowlyAndLandsOnIt) {
    Transform* t = MakeTransform();
    t->SetPosition({2, 0, 0});
    t->SetLocalEulerAngles({0, 0, 30});
    const Quaternion startRot = t->rotation();
    // About world up through the origin: the turn is still the local z angle's way to 90.
    RotateAroundKeyFrame k(1, t, Vector3(0, 0, 0), Vector3(0, 1, 0), 90, 3);
    k.Start();
    SetDelta(1.0f / 60);
    float turned = 0, lastStep = 1e9f;
    int frames = 0;
    bool running = true;
    while (running && frames < 2000) {
        running = k.Update();
        const float now = engine::Math::Angle(startRot, t->rotation());
        // The first frame has no earlier step to compare with, and the last one may land on the
        // goal, so both are left out.
        if (running && frames > 0) {
            EXPECT_LE(now - turned, lastStep + 1e-3f) << "frame " << frames;
            lastStep = now - turned;
        }
        turned = now;
        ++frames;
    }
    EXPECT_FALSE(running);
    EXPECT_GT(frames, 30);
    EXPECT_NEAR(turned, 60.0f, 1e-2f);
    // The position must have swung by the same 60 degrees as the rotation, measured from the start
    // at (2, 0, 0).
    const Vector3 expected = engine::Math::AngleAxis(60, Vector3(0, 1, 0)) * Vector3(2, 0, 0);
    EXPECT_NEAR(glm::length(t->position() - expected), 0.0f, 1e-4f);
}
