// Transform math: conversions, Euler round trips, RotateAround, and scaled, rotated hierarchies.
#include "CoreFixture.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

// Checks one component at a time, so a failure names the axis that is off. The tolerance is
// absolute, not relative: 1e-4 suits the small coordinates used here, and the Euler read-backs
// below pass 1e-3.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A parent at (10, 0, 0), turned 90° about y, scaled 2: local +x maps to world -z.
class Hierarchy : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // A root's local values are its world values, so the three setters below fix the parent's
        // world placement directly. The child starts with no offset of its own, and the tests add
        // one where they need it.
        parent = GameObject::Create("parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        child = GameObject::Create("child", &parent->transform());
    }
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
};

// `in` is a value in the parent's local space and `out` the same value in world space, so one row
// serves both a conversion and its inverse.
struct Conversion {
    const char* what;
    Vector3 in, out;
};

// The three kinds differ in what they apply. A point takes scale, turn and position: (1,0,0)
// doubles to (2,0,0), turns to (0,0,-2) and shifts to (10,0,-2). A vector skips the position, and
// a direction skips the scale too, so it keeps length 1.
TEST_F(Hierarchy, ConversionsBothWays) {
    const Transform& t = parent->transform();
    const Conversion table[] = {
        {"point", {1, 0, 0}, {10, 0, -2}},
        {"direction", {1, 0, 0}, {0, 0, -1}},
        {"vector", {1, 0, 0}, {0, 0, -2}},
    };
    ExpectNear(t.TransformPoint(table[0].in), table[0].out);
    ExpectNear(t.TransformDirection(table[1].in), table[1].out);
    ExpectNear(t.TransformVector(table[2].in), table[2].out);
    ExpectNear(t.InverseTransformPoint(table[0].out), table[0].in);
    ExpectNear(t.InverseTransformDirection(table[1].out), table[1].in);
    ExpectNear(t.InverseTransformVector(table[2].out), table[2].in);
}

TEST_F(Hierarchy, ChildWorldValuesFollowTheParent) {
    // Local z 1 doubles to 2, and the 90° turn about y takes +z to +x. The world offset is
    // therefore (2,0,0) from the parent's (10,0,0), which gives 12.
    child->transform().SetLocalPosition({0, 0, 1});
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    ExpectNear(child->transform().eulerAngles(), {0, 90, 0});
    parent->transform().SetLocalPosition({0, 5, 0});  // the cached world value must refresh
    // The offset of (2,0,0) from the parent is unchanged and only its origin moved, so (0,5,0)
    // gives (2,5,0). The child itself was not touched between the two reads.
    ExpectNear(child->transform().position(), {2, 5, 0});
}

TEST_F(Hierarchy, SettingWorldValuesUnderAParent) {
    // Solved backwards through the parent: (10,4,0) less (10,0,0) is (0,4,0), the turn about y
    // leaves that alone, and dividing by the scale of 2 gives (0,2,0).
    child->transform().SetPosition({10, 4, 0});
    ExpectNear(child->transform().localPosition(), {0, 2, 0});
    // For no turn in the world, the child has to undo the parent's 90° about y. That is -90°,
    // which reads back as 270 because angles are reported from 0 up to 360.
    child->transform().SetRotation(Math::EulerToQuaternion({0, 0, 0}));
    ExpectNear(child->transform().localEulerAngles(), {0, 270, 0});
}

TEST_F(Hierarchy, ReparentingKeepsWorldPlacementWhenAsked) {
    child->transform().SetLocalPosition({0, 0, 1});
    // With true the world placement is kept, so the parent's effect moves into the local values:
    // the position becomes 12 and the scale 2.
    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().localScale(), {2, 2, 2});
    // With false the local numbers are kept and the world placement changes instead: the same
    // (12,0,0) now counts from the turned and scaled parent.
    child->transform().SetParent(&parent->transform(), false);
    ExpectNear(child->transform().localPosition(), {12, 0, 0});
    EXPECT_EQ(&child->transform().root()->gameObject(), parent);
    child->transform().SetParent(&child->transform(), true);  // a cycle is refused
    EXPECT_EQ(child->transform().parent(), &parent->transform());
}

TEST(Euler, RoundTripsReadBackInRange) {
    const Vector3 table[] = {{0, 0, 0},     {30, 0, 0},     {0, 45, 0},  {0, 0, 60},  {10, 20, 30},
                             {350, 10, 5},  {80, 200, 300}, {0, 359, 0}, {45, 90, 0}, {300, 120, 240}};
    for (const Vector3& e : table) {
        const Vector3 back = Math::QuaternionToEuler(Math::EulerToQuaternion(e));
        for (int i = 0; i < 3; ++i) {
            // The range includes 0 and excludes 360. The strict upper bound matters because a tiny
            // negative angle plus 360 rounds to exactly 360.0f in float.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whatever the angles read back as.
        EXPECT_NEAR(Math::Angle(Math::EulerToQuaternion(back), Math::EulerToQuaternion(e)), 0.0f, 0.05f)
            << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Math::QuaternionToEuler(Math::EulerToQuaternion({10, 20, 30})), {10, 20, 30}, 1e-3f);
    // Negative angles come back wrapped by a full turn: -10 as 350, -20 as 340 and -30 as 330.
    ExpectNear(Math::QuaternionToEuler(Math::EulerToQuaternion({-10, -20, -30})), {350, 340, 330}, 1e-3f);
}

// Compares with EXPECT_EQ, so the yaw taken alone has to be the same float as the y of the full
// conversion. The rows with x at 90 and 270 are the poles, where yaw and roll turn about the same
// line and many angle triples describe one rotation. Both functions have to settle on the same one
// there, and also just beside it at 89.9.
TEST(Euler, TheYawAloneIsTheYawOfAllThree) {
    const Vector3 table[] = {{0, 0, 0},   {10, 20, 30},  {-10, -20, -30}, {89.9f, 45, 0}, {90, 30, 10},
                             {270, 60, 5}, {80, 200, 300}, {0, 359.99f, 0}, {180, 90, 180}};
    for (const Vector3& e : table) {
        const Quaternion q = Math::EulerToQuaternion(e);
        EXPECT_EQ(Math::QuaternionYaw(q), Math::QuaternionToEuler(q).y) << e.x << "," << e.y << "," << e.z;
    }
}

// The steps build on each other: each starts from the placement the one before it left, so
// reordering or removing one changes what the later ones test. The child's own turn leaves its
// position alone but swings the grandchild, which is why both are checked after every step.
TEST_F(Hierarchy, ATurnOfItsOwnKeepsThePositionAndAnythingElseMovesIt) {
    Transform& p = parent->transform();
    Transform& c = child->transform();
    Transform& g = GameObject::Create("grandchild", &c)->transform();
    c.SetLocalPosition({0.3f, 1.7f, -2.9f});
    g.SetLocalPosition({1.1f, 0.2f, 0.7f});
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture anything and get the three
        // transforms as arguments.
        void (*change)(Transform& p, Transform& c, Transform& g);
    };
    const Step steps[] = {
        {"child turns", [](Transform&, Transform& c, Transform&) { c.SetLocalEulerAngles({10, 33, 5}); }},
        {"child turns again", [](Transform&, Transform& c, Transform&) { c.SetRotation(Math::AngleAxis(71, {0, 1, 0})); }},
        {"child scales", [](Transform&, Transform& c, Transform&) { c.SetLocalScale({3, 1, 0.5f}); }},
        {"parent moves", [](Transform& p, Transform&, Transform&) { p.SetLocalPosition({-4, 2, 9}); }},
        {"child turns, parent turns", [](Transform& p, Transform& c, Transform&) {
             // The child's turn alone would leave its position as it was, but the parent's turn
             // right after it does move the child. The earlier, harmless change must not hide the
             // later one.
             c.SetLocalEulerAngles({0, 12, 0});
             p.SetLocalEulerAngles({5, 60, 0});
         }},
        {"child turns, then moves", [](Transform&, Transform& c, Transform&) {
             // This step and the next make the same two kinds of change in opposite orders, since
             // a turn must neither cancel a pending move nor be taken for one.
             c.SetLocalEulerAngles({0, 99, 0});
             c.SetLocalPosition({2, 0, 1});
         }},
        {"child moves, then turns", [](Transform&, Transform& c, Transform&) {
             c.SetLocalPosition({-1, 3, 0});
             c.SetLocalEulerAngles({0, 7, 0});
         }},
        {"parent scales, child turns", [](Transform& p, Transform& c, Transform&) {
             // The parent's scale stretches the child's local offset, so the child moves although
             // the only change made to it is a turn.
             p.SetLocalScale({1, 2, 3});
             c.SetLocalEulerAngles({0, 250, 0});
         }},
        {"child leaves its parent", [](Transform&, Transform& c, Transform&) { c.SetParent(nullptr, true); }},
        {"child turns at the root", [](Transform&, Transform& c, Transform&) { c.SetLocalEulerAngles({0, 3, 0}); }},
        {"child comes back", [](Transform& p, Transform& c, Transform&) { c.SetParent(&p, false); }},
        {"parent and child move", [](Transform& p, Transform& c, Transform&) {
             // The parent goes first: the child's world position is turned into a local one
             // against the parent's placement at that moment, and moving the parent afterwards
             // would carry the child away from it.
             p.SetPosition({7.3f, -0.6f, 2.2f});
             c.SetPosition({1.9f, 4.4f, -8.1f});
         }},
        {"grandchild moves, then turns", [](Transform&, Transform&, Transform& g) {
             g.SetLocalPosition({0.4f, -2.5f, 3.3f});
             g.SetLocalEulerAngles({20, 0, 40});
         }},
    };
    for (const Step& s : steps) {
        s.change(p, c, g);
        // Read before anything refreshes the matrices, then against a full refresh: exactly equal.
        const Vector3 seenChild = c.position(), seenGrandchild = g.position();
        // Column 3 of the matrix holds the translation. Both positions were read before either
        // matrix is asked for, because asking for the child's matrix first could refresh what the
        // grandchild's read depends on.
        EXPECT_EQ(seenChild, Vector3(c.localToWorldMatrix()[3])) << s.what;
        EXPECT_EQ(seenGrandchild, Vector3(g.localToWorldMatrix()[3])) << s.what;
    }
}

TEST_F(Hierarchy, AMovedTransformReadsTheSamePositionItsFullMatrixHas) {
    // Awkward values (a turned, unevenly scaled parent far from the origin): the position read
    // alone after a move must be the very float the whole matrix holds.
    Transform& p = parent->transform();
    Transform& c = child->transform();
    // A fixed seed gives the same 200 placements on every run, so a failing index can be
    // reproduced.
    unsigned seed = 12345;
    // Steps a linear congruential generator, whose unsigned overflow wraps by definition, and
    // takes 16 bits from above the lowest eight, which repeat with short periods. A draw of 0
    // gives `lo` and one of 65535 gives `hi`, so both ends can occur.
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 200; ++i) {
        // Braced lists evaluate their elements left to right, so the draws reach x, y and z in a
        // fixed order.
        p.SetLocalPosition({next(-900, 900), next(-50, 50), next(-900, 900)});
        p.SetLocalEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
        // The scale never goes below 0.3, so the parent can be inverted, which the world move
        // further down relies on.
        p.SetLocalScale({next(0.3f, 3), next(0.3f, 3), next(0.3f, 3)});
        c.SetLocalPosition({next(-20, 20), next(-20, 20), next(-20, 20)});
        const Vector3 seen = c.position();
        // ASSERT rather than EXPECT, so that one broken case ends the test instead of repeating
        // itself over the remaining rounds.
        ASSERT_EQ(seen, Vector3(c.localToWorldMatrix()[3])) << i;
        c.SetPosition({next(-900, 900), next(-50, 50), next(-900, 900)});  // a tween's world move
        const Vector3 moved = c.position();
        ASSERT_EQ(moved, Vector3(c.localToWorldMatrix()[3])) << i;
    }
}

TEST(Euler, AppliesZThenXThenY) {
    // z first: (1,0,0) -> (0,1,0); then x 90: (0,1,0) -> (0,0,1); then y 90: (0,0,1) -> (1,0,0).
    ExpectNear(Math::EulerToQuaternion({90, 90, 90}) * Vector3(1, 0, 0), {1, 0, 0});
    ExpectNear(Math::EulerToQuaternion({90, 0, 0}) * Vector3(0, 0, 1), {0, -1, 0});  // left-handed x turn
    ExpectNear(Math::EulerToQuaternion({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST_F(CoreTest, RotateAroundMovesAndTurns) {
    Transform& t = GameObject::Create("t")->transform();
    t.SetPosition({5, 0, 0});
    // The turn is applied to both the place and the facing: 90° about y takes (5,0,0) round the
    // origin to (0,0,-5), and the object's own yaw becomes 90.
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.position(), {0, 0, -5});
    ExpectNear(t.eulerAngles(), {0, 90, 0});
    t.Rotate({0, 0, 90}, Space::Self);
    ExpectNear(t.up(), {0, 0, 1});  // local z roll after the y turn
    // Back to no rotation, so that the world turn below is the only one in the result.
    t.SetRotation(Math::EulerToQuaternion({0, 0, 0}));
    t.Rotate({0, 1, 0}, 45, Space::World);
    ExpectNear(t.eulerAngles(), {0, 45, 0});
}

TEST_F(CoreTest, LookAtPointsForward) {
    Transform& t = GameObject::Create("t")->transform();
    t.SetPosition({0, 0, 0});
    t.LookAt({0, 0, -10});
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    ExpectNear(Math::LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST_F(CoreTest, DeepHierarchyLeafFollowsRoot) {
    Transform* t = &GameObject::Create("n0")->transform();
    // `t` walks down to the leaf while `root` stays on n0. In the loop `t` is passed as the parent
    // before it is reassigned, which chains each new object under the last.
    Transform* root = t;
    for (int i = 1; i < 6; ++i) {
        t = &GameObject::Create("n" + std::to_string(i), t)->transform();
        t->SetLocalPosition({1, 0, 0});
    }
    // Five links of 1 along x add up to 5. This read also comes before the root turns, so a value
    // remembered from it would show up as a wrong result afterwards.
    ExpectNear(t->position(), {5, 0, 0});
    // A quarter turn about z takes +x to +y for the whole chain. The leaf has to notice a change
    // made five levels above it.
    root->SetLocalEulerAngles({0, 0, 90});
    ExpectNear(t->position(), {0, 5, 0});
}

}  // namespace
