// Clamped interpolation, angle helpers, rectangles with negative sizes, bounds.
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

using namespace engine;

// Values of t outside 0 to 1 stop at the ends: from 0 to 10, t = 2 gives 10 and not 20.
TEST(Mix, ClampsT) {
    struct { float a, b, t, want; } table[] = {
        {0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.25f, 7.5f}, {-4, 4, 1, 4}};
    for (auto c : table) EXPECT_FLOAT_EQ(Math::Mix(c.a, c.b, c.t), c.want);
}

// The result is not wrapped into 0 to 360. From 350 to 10 the short way is +20, so halfway is 360;
// from 0 to 270 it is -90, so halfway is -45. A t of 3 stops at the target.
TEST(MixAngle, TakesTheShorterArc) {
    struct { float a, b, t, want; } table[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 270, 0.5f, -45}, {0, 90, 3, 90}};
    for (auto c : table) EXPECT_NEAR(Math::MixAngle(c.a, c.b, c.t), c.want, 1e-4f) << c.a << "->" << c.b;
}

TEST(Approximately, ToleratesFloatNoise) {
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Math::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Math::Approximately(0.1f + 0.2f, 0.3f));
}

TEST(RectTest, MaximumIsMinimumPlusSize) {
    Rect r(10, 20, 30, 40);
    EXPECT_FLOAT_EQ(r.xMax(), 40);
    EXPECT_FLOAT_EQ(r.yMax(), 60);
    // Moving the maximum keeps the minimum in place, so the width becomes 15 - 10 = 5.
    r.SetXMax(15);
    EXPECT_FLOAT_EQ(r.width, 5);
    EXPECT_FLOAT_EQ(r.x, 10);
    r.SetYMax(0);  // below the minimum: a negative size
    EXPECT_FLOAT_EQ(r.height, -20);
    // With y 20 and height -20 the rectangle covers 0 to 20, so y = 10 is inside and y = 30 is
    // not.
    EXPECT_TRUE(r.Contains({12, 10}));
    EXPECT_FALSE(r.Contains({12, 30}));
    Rect edges(0, 0, 10, 10);
    EXPECT_TRUE(edges.Contains({0, 0}));    // minimum included
    EXPECT_FALSE(edges.Contains({10, 5}));  // maximum excluded
}

TEST(BoundsTest, EncapsulateAndTransform) {
    // The arguments are centre and full size, so this box runs from -1 to 1 on each axis.
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_FLOAT_EQ(b.max().x, 3);
    EXPECT_FLOAT_EQ(b.min().x, -1);
    // The matrix turns first and moves second. A quarter turn about z swaps the x and y sizes, 2
    // by 4 becoming 4 by 2, and the centre lands at x = 5.
    const Bounds moved = Bounds({0, 0, 0}, {2, 4, 2}).Transformed(
        glm::translate(Matrix4x4(1), Vector3(5, 0, 0)) * glm::mat4_cast(Math::EulerToQuaternion({0, 0, 90})));
    EXPECT_NEAR(moved.center.x, 5, 1e-5f);
    EXPECT_NEAR(moved.size().x, 4, 1e-5f);
    EXPECT_NEAR(moved.size().y, 2, 1e-5f);
}

TEST(ColorTest, LerpClamps) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_FLOAT_EQ(Color::Lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.5f).a, 0.5f);
}
