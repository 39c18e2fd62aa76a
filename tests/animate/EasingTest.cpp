// The easing library: every function against values worked out apart from it, the dispatchers, the
// corrections and constants the curves carry, and the interpolators.
#include "animate/Animate.h"
#include "animate/AnimateInterpolations.h"
#include "animate/Interpolations.h"
#include "animate/easing/Equations.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

using courier::Ease;
using courier::Equations;

namespace {

// One row ties a curve to its enum value, so the same table serves the closed-form check and the
// dispatcher check. `fn` and `ease` must name the same curve: the second check calls ChangeFloat
// with `ease` and expects what `fn` returns.
struct EaseCase {
    courier::EaseFloat fn;
    Ease ease;
    // Sample i is taken at t = d * i / 4. For EaseInQuad with b = 2 and c = 10, index 1 is a
    // quarter of the way and gives 2 + 10 * 0.0625 = 2.625.
    float at[5];  // t = 0, d/4, d/2, 3d/4, d
};

// b = 2, c = 10, d = 2. The values come from a short Python script that writes out each closed form
// in double precision in its own way (powers as 1 - (1 - u)^n, In and Out sides spelled out), run
// once and pasted here; the float functions agree to about 1e-6 relative.
// clang-format off
const EaseCase kCases[] = {
    {Equations::EaseNone, Ease::Linear, {2.000000f, 4.500000f, 7.000000f, 9.500000f, 12.000000f}},
    {Equations::EaseInQuad, Ease::EaseInQuad, {2.000000f, 2.625000f, 4.500000f, 7.625000f, 12.000000f}},
    {Equations::EaseOutQuad, Ease::EaseOutQuad, {2.000000f, 6.375000f, 9.500000f, 11.375000f, 12.000000f}},
    {Equations::EaseInOutQuad, Ease::EaseInOutQuad, {2.000000f, 3.250000f, 7.000000f, 10.750000f, 12.000000f}},
    {Equations::EaseOutInQuad, Ease::EaseOutInQuad, {2.000000f, 5.750000f, 7.000000f, 8.250000f, 12.000000f}},
    {Equations::EaseInCubic, Ease::EaseInCubic, {2.000000f, 2.156250f, 3.250000f, 6.218750f, 12.000000f}},
    {Equations::EaseOutCubic, Ease::EaseOutCubic, {2.000000f, 7.781250f, 10.750000f, 11.843750f, 12.000000f}},
    {Equations::EaseInOutCubic, Ease::EaseInOutCubic, {2.000000f, 2.625000f, 7.000000f, 11.375000f, 12.000000f}},
    {Equations::EaseOutInCubic, Ease::EaseOutInCubic, {2.000000f, 6.375000f, 7.000000f, 7.625000f, 12.000000f}},
    {Equations::EaseInQuart, Ease::EaseInQuart, {2.000000f, 2.039062f, 2.625000f, 5.164062f, 12.000000f}},
    {Equations::EaseOutQuart, Ease::EaseOutQuart, {2.000000f, 8.835938f, 11.375000f, 11.960938f, 12.000000f}},
    {Equations::EaseInOutQuart, Ease::EaseInOutQuart, {2.000000f, 2.312500f, 7.000000f, 11.687500f, 12.000000f}},
    {Equations::EaseOutInQuart, Ease::EaseOutInQuart, {2.000000f, 6.687500f, 7.000000f, 7.312500f, 12.000000f}},
    {Equations::EaseInQuint, Ease::EaseInQuint, {2.000000f, 2.009766f, 2.312500f, 4.373047f, 12.000000f}},
    {Equations::EaseOutQuint, Ease::EaseOutQuint, {2.000000f, 9.626953f, 11.687500f, 11.990234f, 12.000000f}},
    {Equations::EaseInOutQuint, Ease::EaseInOutQuint, {2.000000f, 2.156250f, 7.000000f, 11.843750f, 12.000000f}},
    {Equations::EaseOutInQuint, Ease::EaseOutInQuint, {2.000000f, 6.843750f, 7.000000f, 7.156250f, 12.000000f}},
    {Equations::EaseInSine, Ease::EaseInSine, {2.000000f, 2.761205f, 4.928932f, 8.173166f, 12.000000f}},
    {Equations::EaseOutSine, Ease::EaseOutSine, {2.000000f, 5.826834f, 9.071068f, 11.238795f, 12.000000f}},
    {Equations::EaseInOutSine, Ease::EaseInOutSine, {2.000000f, 3.464466f, 7.000000f, 10.535534f, 12.000000f}},
    {Equations::EaseOutInSine, Ease::EaseOutInSine, {2.000000f, 5.535534f, 7.000000f, 8.464466f, 12.000000f}},
    {Equations::EaseInExpo, Ease::EaseInExpo, {2.000000f, 2.045243f, 2.302500f, 3.757767f, 11.990000f}},
    {Equations::EaseOutExpo, Ease::EaseOutExpo, {2.000000f, 10.240465f, 11.697187f, 11.954702f, 12.000000f}},
    {Equations::EaseInOutExpo, Ease::EaseInOutExpo, {2.000000f, 2.151250f, 7.002500f, 11.848672f, 12.000000f}},
    {Equations::EaseOutInExpo, Ease::EaseOutInExpo, {2.000000f, 6.848594f, 7.000000f, 7.151250f, 11.995000f}},
    {Equations::EaseInCirc, Ease::EaseInCirc, {2.000000f, 2.317542f, 3.339746f, 5.385622f, 12.000000f}},
    {Equations::EaseOutCirc, Ease::EaseOutCirc, {2.000000f, 8.614378f, 10.660254f, 11.682458f, 12.000000f}},
    {Equations::EaseInOutCirc, Ease::EaseInOutCirc, {2.000000f, 2.669873f, 7.000000f, 11.330127f, 12.000000f}},
    {Equations::EaseOutInCirc, Ease::EaseOutInCirc, {2.000000f, 6.330127f, 7.000000f, 7.669873f, 12.000000f}},
    {Equations::EaseInElastic, Ease::EaseInElastic, {2.000000f, 1.944757f, 1.843750f, 2.883883f, 12.000000f}},
    {Equations::EaseOutElastic, Ease::EaseOutElastic, {2.000000f, 11.116117f, 12.156250f, 12.055243f, 12.000000f}},
    {Equations::EaseInOutElastic, Ease::EaseInOutElastic, {2.000000f, 2.119694f, 7.000000f, 11.880306f, 12.000000f}},
    {Equations::EaseOutInElastic, Ease::EaseOutInElastic, {2.000000f, 7.078125f, 7.000000f, 6.921875f, 12.000000f}},
    {Equations::EaseInBack, Ease::EaseInBack, {2.000000f, 1.358634f, 1.123025f, 3.825903f, 12.000000f}},
    {Equations::EaseOutBack, Ease::EaseOutBack, {2.000000f, 10.174097f, 12.876975f, 12.641366f, 12.000000f}},
    {Equations::EaseInOutBack, Ease::EaseInOutBack, {2.000000f, 1.003182f, 7.000000f, 12.996818f, 12.000000f}},
    {Equations::EaseOutInBack, Ease::EaseOutInBack, {2.000000f, 7.438487f, 7.000000f, 6.561513f, 12.000000f}},
    {Equations::EaseInBounce, Ease::EaseInBounce, {2.000000f, 2.273438f, 4.343750f, 7.273438f, 12.000000f}},
    {Equations::EaseOutBounce, Ease::EaseOutBounce, {2.000000f, 6.726562f, 9.656250f, 11.726562f, 12.000000f}},
    {Equations::EaseInOutBounce, Ease::EaseInOutBounce, {2.000000f, 3.171875f, 7.000000f, 10.828125f, 12.000000f}},
    {Equations::EaseOutInBounce, Ease::EaseOutInBounce, {2.000000f, 5.828125f, 7.000000f, 8.171875f, 12.000000f}},
};
// clang-format on

float Mid(float a, float b) { return (a + b) * 0.5f; }

}  // namespace

TEST(EasingTest, EveryFunctionMatchesItsClosedForm) {
    // An ease added without its row stops the test here; both loops over the table would otherwise
    // pass without having looked at it.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(courier::kEaseCount));
    // The table holds only for these three numbers. With d = 2 the samples fall on 0, 0.5, 1, 1.5
    // and 2, exact in float, so the middle one sits right on the joint of the two-sided curves.
    // EaseInOutExpo takes its second half there: 2 + 5 * 1.0005 = 7.0025, where the first half
    // would give 6.995.
    const float b = 2, c = 10, d = 2;
    for (const EaseCase& k : kCases) {
        SCOPED_TRACE(courier::EaseName(k.ease));
        for (int i = 0; i < 5; ++i) {
            const float t = d * static_cast<float>(i) / 4;
            // The tolerance is absolute. The largest value in the table is about 13, where a
            // relative error of 1e-6 comes to 1.3e-5; a larger b or c would need a wider margin.
            EXPECT_NEAR(k.fn(t, b, c, d), k.at[i], 2e-5f) << "t = " << t;
        }
    }
}

TEST(EasingTest, DispatchersCallTheFunctionOfTheirEase) {
    for (const EaseCase& k : kCases) {
        SCOPED_TRACE(courier::EaseName(k.ease));
        for (float t : {0.0f, 0.3f, 0.77f, 1.0f, 1.4f}) {
            // Exact equality, because both sides should run the same function on the same
            // arguments. Start -1 and change 3 differ, so swapping them inside the dispatcher
            // would show.
            EXPECT_EQ(Equations::ChangeFloat(t, -1, 3, 1.4f, k.ease), k.fn(t, -1, 3, 1.4f));
            const engine::Vector3 v =
                Equations::ChangeVector(t, engine::Vector3(1, 2, 3), engine::Vector3(4, -5, 6), 1.4f, k.ease);
            // Each axis is eased by itself with its own start and change. Three different pairs,
            // one with a negative change, expose an axis that borrows another's numbers.
            EXPECT_EQ(v, engine::Vector3(k.fn(t, 1, 4, 1.4f), k.fn(t, 2, -5, 1.4f), k.fn(t, 3, 6, 1.4f)));
        }
        EXPECT_EQ(courier::ParseEase(courier::EaseName(k.ease)), k.ease);
    }
    // 41 is the number of eases and so one past the last value; -1 lies below the first, which an
    // upper bound alone would let through.
    for (int bad : {41, -1}) {
        SCOPED_TRACE(bad);
        // An unknown ease yields 0, neither the start 1 nor the end 3, so a caller passing one
        // sees its value drop to zero instead of standing still.
        EXPECT_EQ(Equations::ChangeFloat(0.5f, 1, 2, 1, static_cast<Ease>(bad)), 0.0f);
        EXPECT_EQ(Equations::ChangeVector(0.5f, engine::Vector3(1), engine::Vector3(2), 1, static_cast<Ease>(bad)),
                  engine::Vector3(0));
        // The name of an unknown ease is a null pointer, which a caller has to test before
        // printing it.
        EXPECT_EQ(courier::EaseName(static_cast<Ease>(bad)), nullptr);
    }
    EXPECT_FALSE(courier::ParseEase("EaseOutQuadratic").has_value());
}

TEST(EasingTest, NamedPointsOfTheCurves) {
    // The first half of an OutIn curve is the whole Out curve at half the time and height: t =
    // 0.25 is u = 0.5 there, 1 - 0.25 = 0.75, halved to 0.375.
    EXPECT_FLOAT_EQ(Equations::EaseOutInQuad(0.25f, 0, 1, 1), 0.375f);
    // t = 0.5 lies in the second arc, between 1 / 2.75 and 2 / 2.75: 7.5625 * (0.5 - 1.5 / 2.75)^2
    // + 0.75 = 0.015625 + 0.75.
    EXPECT_FLOAT_EQ(Equations::EaseOutBounce(0.5f, 0, 1, 1), 0.765625f);
    // The decay is 2^-5 = 0.03125 and the sine stands at 150 degrees, 0.5, which leaves 0.015625
    // above the end.
    EXPECT_FLOAT_EQ(Equations::EaseOutElastic(0.5f, 0, 1, 1), 1.015625f);
    // Expo's corrections: In has no special case at the end, Out is exact there and overshoots a hair
    // just before it.
    EXPECT_FLOAT_EQ(Equations::EaseInExpo(1, 0, 1, 1), 0.999f);
    EXPECT_EQ(Equations::EaseOutExpo(1, 0, 1, 1), 1.0f);
    // 1.001 * (1 - 2^-9.99) is about 1.0000157, so the exact 1 at the end is a tiny step back
    // down.
    EXPECT_NEAR(Equations::EaseOutExpo(0.999f, 0, 1, 1), 1.0000157f, 2e-7f);
    // Both ends are returned exactly. The corrected formula alone would miss them by about 1.2e-5
    // of the change, below the start and above the end.
    EXPECT_EQ(Equations::EaseInOutExpo(0, 3, 1, 1), 3.0f);
    EXPECT_EQ(Equations::EaseInOutExpo(1, 3, 1, 1), 4.0f);
}

TEST(EasingTest, BackOvershootDipsTenPercentAndInOutUsesTheLargerOne) {
    float lowest = 1, at = 0;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000;
        const float v = Equations::EaseInBack(t, 0, 1, 1);
        if (v < lowest) lowest = v, at = t;
    }
    // With s = 1.70158 the curve is u^2 * ((s + 1) * u - s). Its lowest point is at u = 2s / (3 *
    // (s + 1)) = 0.4199, with a depth of 4s^3 / (27 * (s + 1)^2) = 0.1.
    EXPECT_NEAR(lowest, -0.1000f, 1e-4f);
    EXPECT_NEAR(at, 0.42f, 0.01f);
    EXPECT_FLOAT_EQ(Equations::EaseInBack(1, 0, 1, 1), 1.0f);
    // Out is In mirrored.
    EXPECT_NEAR(Equations::EaseOutBack(0.58f, 0, 1, 1), 1 - Equations::EaseInBack(0.42f, 0, 1, 1), 1e-6f);
    // InOut's first half is In with s = 1.525 * 1.70158, at half the height: a dip of about 10 %.
    lowest = 1;
    for (int i = 0; i <= 1000; ++i)
        lowest = std::min(lowest, Equations::EaseInOutBack(static_cast<float>(i) / 1000, 0, 1, 1));
    // s is about 2.595 here, which dips 0.2003 at full height and 0.1002 at half. With the plain
    // 1.70158 the halved dip would be only 0.05.
    EXPECT_NEAR(lowest, -0.1002f, 1e-4f);
}

TEST(EasingTest, ElasticPeriodAndPhaseScaleWithTheDuration) {
    // Period 0.3 d (0.45 d for InOut), phase a quarter of it: the curve is the same at every duration.
    for (float u : {0.1f, 0.35f, 0.6f, 0.9f}) {
        SCOPED_TRACE(u);
        // Time and duration grow together, so u stays the same. A period fixed in seconds would
        // fit four times as many swings into the longer run and differ here.
        EXPECT_NEAR(Equations::EaseOutElastic(u * 4, 0, 1, 4), Equations::EaseOutElastic(u, 0, 1, 1), 1e-5f);
        EXPECT_NEAR(Equations::EaseInElastic(u * 4, 0, 1, 4), Equations::EaseInElastic(u, 0, 1, 1), 1e-5f);
        EXPECT_NEAR(Equations::EaseInOutElastic(u * 4, 0, 1, 4), Equations::EaseInOutElastic(u, 0, 1, 1), 1e-5f);
    }
    // Out crosses its end value where the sine does: u = 0.075 + 0.15 k.
    EXPECT_NEAR(Equations::EaseOutElastic(0.225f, 0, 1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(Equations::EaseOutElastic(0.375f, 0, 1, 1), 1.0f, 1e-5f);
    // The amplitude is the change itself: at u = 0.15 the swing is 2^-1.5 of c above the end.
    EXPECT_NEAR(Equations::EaseOutElastic(0.15f, 0, 2, 1), 2 + 2 * std::exp2(-1.5f), 1e-5f);
}

TEST(EasingTest, OutBounceIsContinuousAtItsJointsAndEndsOnTheTarget) {
    for (float joint : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        SCOPED_TRACE(joint);
        // The nearest float below the joint belongs to the arc on the left, the joint itself to
        // the one on the right. Both arcs touch the full change there, so each side should give 3
        // + 2 = 5; at the first joint the right arc is 0.25 + 0.75.
        const float before = Equations::EaseOutBounce(std::nextafter(joint, 0.0f), 3, 2, 1);
        const float after = Equations::EaseOutBounce(joint, 3, 2, 1);
        EXPECT_NEAR(before, after, 1e-5f);
    }
    EXPECT_FLOAT_EQ(Equations::EaseOutBounce(1, 3, 2, 1), 5.0f);
    EXPECT_FLOAT_EQ(Equations::EaseInBounce(0, 3, 2, 1), 3.0f);
    EXPECT_FLOAT_EQ(Equations::EaseInOutBounce(1, 3, 2, 1), 5.0f);
}

// Entries are picked by index, so their order matters as much as their content: reordering them
// would change the curve behind an index without any compile error.
TEST(EasingTest, FloatDelegatesHoldTheFourQuadEases) {
    EXPECT_EQ(courier::Animate::FloatDelegates[0], &Equations::EaseNone);
    EXPECT_EQ(courier::Animate::FloatDelegates[1], &Equations::EaseInQuad);
    EXPECT_EQ(courier::Animate::FloatDelegates[2], &Equations::EaseOutQuad);
    EXPECT_EQ(courier::Animate::FloatDelegates[3], &Equations::EaseInOutQuad);
}

TEST(EasingTest, TheTweenPackageCurvesComeFromTheSameFunctions) {
    using engine::Tween;
    using engine::TweenEase;
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        // Start 0, change 1 and duration 1 turn an easing function into the tween package's
        // normalised form. Equality is exact, so a second implementation that rounds differently
        // would fail.
        EXPECT_EQ(Tween::Evaluate(TweenEase::Linear, t), Equations::EaseNone(t, 0, 1, 1));
        EXPECT_EQ(Tween::Evaluate(TweenEase::InBack, t), Equations::EaseInBack(t, 0, 1, 1));
        EXPECT_EQ(Tween::Evaluate(TweenEase::OutBack, t), Equations::EaseOutBack(t, 0, 1, 1));
    }
    // The package's out-expo is the plain curve: the easing kind's 1.001 correction is not in it.
    EXPECT_FLOAT_EQ(Tween::Evaluate(TweenEase::OutExpo, 0.5f), Equations::EaseOutExpo(0.5f, 0, 1, 1) / 1.001f);
    // The plain formula gives 1 - 2^-10 = 0.99902 at t = 1, so the end needs a case of its own to
    // land on the target.
    EXPECT_EQ(Tween::Evaluate(TweenEase::OutExpo, 1.0f), 1.0f);
}

TEST(EasingTest, Interpolators) {
    using courier::AnimateInterpolations;
    EXPECT_NEAR(AnimateInterpolations::Sinerp(0, 10, 0.5f), 7.0711f, 1e-4f);
    EXPECT_NEAR(AnimateInterpolations::Coserp(0, 10, 0.5f), 2.9289f, 1e-4f);
    // Past 1 the sine and cosine go on and the clamp of Mix decides.
    EXPECT_NEAR(AnimateInterpolations::Sinerp(0, 10, 2), 0.0f, 1e-5f);
    // 1 - cos(pi) is 2, which the clamp cuts to 1, the end value. Sinerp at the same input has
    // swung back to sin(pi) = 0, the start.
    EXPECT_FLOAT_EQ(AnimateInterpolations::Coserp(0, 10, 2), 10.0f);

    using courier::Interpolations;
    EXPECT_FLOAT_EQ(Interpolations::EaseOutQuart(2, 3, 0, 2), 2.0f);
    EXPECT_FLOAT_EQ(Interpolations::EaseOutQuart(2, 3, 1, 2), 4.8125f);
    // The second argument is the change, so the end is 2 + 3 = 5. Time past the duration is held:
    // unclamped, u = 2.5 would give 2 + 3 * (1 - 1.5^4) = -10.19.
    EXPECT_FLOAT_EQ(Interpolations::EaseOutQuart(2, 3, 5, 2), 5.0f);
}

TEST(EasingTest, EaseOutCurveLeavesAtTwiceTheAverageSlopeAndArrivesFlat) {
    // Arguments come as time and value pairs: from 2 at time 1 to 6 at time 3.
    const engine::AnimationCurve curve = courier::Interpolations::EaseOutCurve(1, 2, 3, 6);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].outTangent, 4.0f);  // average slope 2
    EXPECT_EQ(curve.keys()[1].inTangent, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 6.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 2.0f);  // held flat outside the keys
    EXPECT_FLOAT_EQ(curve.Evaluate(9), 6.0f);
    // Small enough that the curve's bend shifts the measured slopes by only about 0.001, yet large
    // enough that float rounding of values near 6 stays well inside the 1e-2 tolerance.
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(1 + h) - curve.Evaluate(1)) / h, 4.0f, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(3) - curve.Evaluate(3 - h)) / h, 0.0f, 1e-2f);
    // The cubic with these end values and slopes is 2 + 8u - 4u^2, which is 5 at u = 0.5 against a
    // midpoint of 4.
    EXPECT_GT(curve.Evaluate(2), Mid(2, 6));  // an ease out is past half way at half time
}
