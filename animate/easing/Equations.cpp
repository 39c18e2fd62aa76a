// The easing functions, written out family by family.
#include "animate/easing/Equations.h"

#include "engine/math/EaseCurves.h"

#include <array>
#include <cmath>
#include <string_view>

namespace courier {

using engine::EaseCurves;

namespace {

// Computes eased values for the kinds of Ease. The functions are stateless and take the elapsed
// time t, the start b, the change c (not the end value) and the duration d. They do not clamp t,
// and the division by d needs a nonzero duration; TransformTweenStep handles a zero one before it
// gets here. Function picks by table and ChangeFloat by switch, so a new kind needs an entry in
// the enum, in both tables and in the switch, and a higher kEaseCount.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Used for both halves of EaseInOutBack, so that the pull-back at the start and the overshoot at
// the end match.
constexpr float kBackInOut = 1.525f * EaseCurves::BackOvershoot;  // 2.5949095

// Odd powers keep the sign of x and even ones lose it. The Out variants pass values from -1 to 0,
// which is why Quart needs a negated formula where Cubic and Quint do not.
float Pow3(float x) { return x * x * x; }
float Pow4(float x) { return x * x * x * x; }
float Pow5(float x) { return x * x * x * x * x; }

// The second half of every OutIn: the family's Out over the first half, its In over the second.
template <float (*Out)(float, float, float, float), float (*In)(float, float, float, float)>
float OutIn(float t, float b, float c, float d) {
    // Doubling t lets Out run through its whole curve in half the time, over half the change. With
    // Quad, b = 0, c = 10, d = 2 and t = 0.5 this is Out(1, 0, 5, 2) = 3.75.
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    // Starts from b + c / 2, where the first half ended, so the value does not jump. In the same
    // example t = 1.5 gives In(1, 5, 5, 2) = 6.25.
    return In(t * 2 - d, b + c / 2, c / 2, d);
}

}  // namespace

// A straight line: b = 10, c = 20, d = 4 and t = 1 give 15. Past d it keeps going beyond the end
// value.
float Equations::EaseNone(float t, float b, float c, float d) { return c * t / d + b; }

// ---- Quad ----
float Equations::EaseInQuad(float t, float b, float c, float d) {
    const float u = t / d;
    return c * u * u + b;
}
float Equations::EaseOutQuad(float t, float b, float c, float d) {
    const float u = t / d;
    // The product -u * (u - 2) rises from 0 to 1 and flattens out at the end; u = 0.5 gives 0.75.
    return -c * u * (u - 2) + b;
}
float Equations::EaseInOutQuad(float t, float b, float c, float d) {
    // Time is counted in half durations: v runs from 0 to 2 and the halves meet at v = 1. The
    // other InOut functions that use v scale it the same way.
    const float v = t / (d / 2);
    if (v < 1) return c / 2 * v * v + b;
    const float w = v - 1;
    // With w from 0 to 1 the bracket goes from -1 to -2, so the result continues from b + c / 2 to
    // b + c.
    return -c / 2 * (w * (w - 2) - 1) + b;
}
float Equations::EaseOutInQuad(float t, float b, float c, float d) {
    return OutIn<EaseOutQuad, EaseInQuad>(t, b, c, d);
}

// ---- Cubic ----
float Equations::EaseInCubic(float t, float b, float c, float d) { return c * Pow3(t / d) + b; }
// The cube runs from -1 to 0, and adding 1 turns that into 0 to 1. Halfway it is 1 - 0.125 =
// 0.875.
float Equations::EaseOutCubic(float t, float b, float c, float d) { return c * (Pow3(t / d - 1) + 1) + b; }
float Equations::EaseInOutCubic(float t, float b, float c, float d) {
    const float v = t / (d / 2);
    if (v < 1) return c / 2 * Pow3(v) + b;
    // Here v - 2 runs from -1 to 0, so the bracket goes from 1 to 2 and joins the first half at b
    // + c / 2.
    return c / 2 * (Pow3(v - 2) + 2) + b;
}
float Equations::EaseOutInCubic(float t, float b, float c, float d) {
    return OutIn<EaseOutCubic, EaseInCubic>(t, b, c, d);
}

// ---- Quart ----
float Equations::EaseInQuart(float t, float b, float c, float d) { return c * Pow4(t / d) + b; }
// The fourth power falls from 1 to 0, so subtracting 1 and negating gives 0 to 1; halfway it is
// 0.9375.
float Equations::EaseOutQuart(float t, float b, float c, float d) { return -c * (Pow4(t / d - 1) - 1) + b; }
float Equations::EaseInOutQuart(float t, float b, float c, float d) {
    const float v = t / (d / 2);
    if (v < 1) return c / 2 * Pow4(v) + b;
    // The bracket goes from -1 to -2, and the negative factor turns that into the upper half of
    // the change.
    return -c / 2 * (Pow4(v - 2) - 2) + b;
}
float Equations::EaseOutInQuart(float t, float b, float c, float d) {
    return OutIn<EaseOutQuart, EaseInQuart>(t, b, c, d);
}

// ---- Quint ----
float Equations::EaseInQuint(float t, float b, float c, float d) { return c * Pow5(t / d) + b; }
// Same form as EaseOutCubic but steeper at the start: halfway it has already covered 0.96875 of
// the change.
float Equations::EaseOutQuint(float t, float b, float c, float d) { return c * (Pow5(t / d - 1) + 1) + b; }
float Equations::EaseInOutQuint(float t, float b, float c, float d) {
    const float v = t / (d / 2);
    if (v < 1) return c / 2 * Pow5(v) + b;
    return c / 2 * (Pow5(v - 2) + 2) + b;
}
float Equations::EaseOutInQuint(float t, float b, float c, float d) {
    return OutIn<EaseOutQuint, EaseInQuint>(t, b, c, d);
}

// ---- Sine ----
float Equations::EaseInSine(float t, float b, float c, float d) { return -c * std::cos(t / d * kHalfPi) + c + b; }
float Equations::EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * kHalfPi) + b; }
float Equations::EaseInOutSine(float t, float b, float c, float d) {
    // Over half a turn the cosine goes from 1 to -1, which makes the bracket 0 to -2 and the
    // result b to b + c.
    return -c / 2 * (std::cos(kPi * (t / d)) - 1) + b;
}
float Equations::EaseOutInSine(float t, float b, float c, float d) {
    return OutIn<EaseOutSine, EaseInSine>(t, b, c, d);
}

// ---- Expo ----
float Equations::EaseInExpo(float t, float b, float c, float d) {
    // The formula below subtracts a small offset, so the start value is returned exactly instead
    // of relying on it to cancel.
    if (t == 0) return b;
    return c * EaseCurves::InExpo(t / d) + b - c * 0.001f;
}
float Equations::EaseOutExpo(float t, float b, float c, float d) {
    // Gives the exact end value, since the 1.001 factor only brings the curve close to it.
    if (t == d) return b + c;
    return 1.001f * c * EaseCurves::OutExpo(t / d) + b;
}
float Equations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    const float v = t / (d / 2);
    // At v = 0 the power is 2^-10, which adds about 0.00049 c; the 0.0005 c offset nearly cancels
    // it, so the curve leaves b without a visible step.
    if (v < 1) return c / 2 * std::exp2(10 * (v - 1)) + b - c * 0.0005f;
    // The factor 1.0005 makes up for the 2^-10 still missing at v = 2, bringing the result to
    // about 1.00001 c. The test for t == d above supplies the exact end.
    return 1.0005f * c / 2 * (2 - std::exp2(-10 * (v - 1))) + b;
}
float Equations::EaseOutInExpo(float t, float b, float c, float d) {
    return OutIn<EaseOutExpo, EaseInExpo>(t, b, c, d);
}

// ---- Circ ----
float Equations::EaseInCirc(float t, float b, float c, float d) {
    const float u = t / d;
    // Quarter circle: u = 0.6 gives 1 - 0.8 = 0.2 of the change. Past t = d the root's argument is
    // negative and the result is NaN, so t must stay within the duration.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}
float Equations::EaseOutCirc(float t, float b, float c, float d) {
    // Shifted to run from -1 to 0, so the root climbs from 0 to 1; t / d = 0.4 gives 0.8. A
    // negative t would give NaN.
    const float w = t / d - 1;
    return c * std::sqrt(1 - w * w) + b;
}
float Equations::EaseInOutCirc(float t, float b, float c, float d) {
    const float v = t / (d / 2);
    if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
    // Runs from -1 to 0 over the second half, so the root plus 1 goes from 1 to 2 and picks up at
    // b + c / 2.
    const float w = v - 2;
    return c / 2 * (std::sqrt(1 - w * w) + 1) + b;
}
float Equations::EaseOutInCirc(float t, float b, float c, float d) {
    return OutIn<EaseOutCirc, EaseInCirc>(t, b, c, d);
}

// ---- Elastic ----
float Equations::EaseInElastic(float t, float b, float c, float d) {
    // The wave does not quite vanish at the start: without this the result would be about 0.0005 c
    // below b.
    if (t == 0) return b;
    const float u = t / d;
    if (u == 1) return b + c;
    const float p = d * 0.3f;
    // A quarter of the period p. It shifts the sine so that at w = 0 it is -1, which the leading
    // minus turns into exactly the full change c.
    const float s = p / 4;
    const float w = u - 1;
    // The power grows the swing from 2^-10 to 1 as w goes from -1 to 0. Since p and s are both
    // multiples of d, the number of swings does not depend on the duration.
    return -(c * std::exp2(10 * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
}
float Equations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    const float u = t / d;
    if (u == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    // Mirrors the In form: at u = 0 the sine is -1 and cancels the added c, then the swing dies
    // away around b + c.
    return c * std::exp2(-10 * u) * std::sin((u * d - s) * kTwoPi / p) + c + b;
}
float Equations::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    const float v = t / (d / 2);
    if (v == 2) return b + c;
    // A longer period than the 0.3 of In and Out, so the wave swings more slowly relative to w.
    const float p = d * 0.45f;
    const float s = p / 4;
    const float w = v - 1;
    if (v < 1) return -0.5f * (c * std::exp2(10 * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
    // At w = 0 the sine is -1, so this gives -c / 2 + c, the same b + c / 2 that the first half
    // reaches.
    return c * std::exp2(-10 * w) * std::sin((w * d - s) * kTwoPi / p) * 0.5f + c + b;
}
float Equations::EaseOutInElastic(float t, float b, float c, float d) {
    return OutIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

// ---- Back ----
float Equations::EaseInBack(float t, float b, float c, float d) { return c * EaseCurves::InBack(t / d) + b; }
float Equations::EaseOutBack(float t, float b, float c, float d) { return c * EaseCurves::OutBack(t / d) + b; }
float Equations::EaseInOutBack(float t, float b, float c, float d) {
    const float v = t / (d / 2);
    if (v < 1) return c / 2 * EaseCurves::InBack(v, kBackInOut) + b;
    // Adding 1 lifts the second half by c / 2, so that it carries on from the middle of the
    // change.
    return c / 2 * (EaseCurves::OutBack(v - 1, kBackInOut) + 1) + b;
}
float Equations::EaseOutInBack(float t, float b, float c, float d) {
    return OutIn<EaseOutBack, EaseInBack>(t, b, c, d);
}

// ---- Bounce ----
float Equations::EaseOutBounce(float t, float b, float c, float d) {
    const float u = t / d;
    // First of four parabolas with the same factor, 7.5625 = 2.75 squared, so this one reaches
    // exactly 1 at u = 1 / 2.75.
    if (u < 1 / 2.75f) return c * (7.5625f * u * u) + b;
    if (u < 2 / 2.75f) {
        // Centred on the middle of its interval, where the value dips to 0.75. At both edges w is
        // 0.5 / 2.75 in size, which adds 0.25 and touches 1 again. The next two arcs work alike,
        // with shallower dips to 0.9375 and 0.984375.
        const float w = u - 1.5f / 2.75f;
        return c * (7.5625f * w * w + 0.75f) + b;
    }
    if (u < 2.5f / 2.75f) {
        const float w = u - 2.25f / 2.75f;
        return c * (7.5625f * w * w + 0.9375f) + b;
    }
    const float w = u - 2.625f / 2.75f;
    return c * (7.5625f * w * w + 0.984375f) + b;
}
// Plays EaseOutBounce backwards and upside down. It is called with start 0 so that b is added only
// once, at the end.
float Equations::EaseInBounce(float t, float b, float c, float d) { return c - EaseOutBounce(d - t, 0, c, d) + b; }
float Equations::EaseInOutBounce(float t, float b, float c, float d) {
    // Start 0 is passed because the result is halved; b is added afterwards at full size.
    if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
    // The added c / 2 continues from the first half. At t = 0.75 d the inner curve is at 0.5 and
    // gives 0.765625, so the result is b + 0.8828125 c.
    return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
float Equations::EaseOutInBounce(float t, float b, float c, float d) {
    return OutIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

// ---- dispatch ----
namespace {

// clang-format off
constexpr std::array<EaseFloat, kEaseCount> kFunctions = {
    Equations::EaseNone,
    Equations::EaseInQuad, Equations::EaseOutQuad, Equations::EaseInOutQuad, Equations::EaseOutInQuad,
    Equations::EaseInCubic, Equations::EaseOutCubic, Equations::EaseInOutCubic, Equations::EaseOutInCubic,
    Equations::EaseInQuart, Equations::EaseOutQuart, Equations::EaseInOutQuart, Equations::EaseOutInQuart,
    Equations::EaseInQuint, Equations::EaseOutQuint, Equations::EaseInOutQuint, Equations::EaseOutInQuint,
    Equations::EaseInSine, Equations::EaseOutSine, Equations::EaseInOutSine, Equations::EaseOutInSine,
    Equations::EaseInExpo, Equations::EaseOutExpo, Equations::EaseInOutExpo, Equations::EaseOutInExpo,
    Equations::EaseInCirc, Equations::EaseOutCirc, Equations::EaseInOutCirc, Equations::EaseOutInCirc,
    Equations::EaseInElastic, Equations::EaseOutElastic, Equations::EaseInOutElastic, Equations::EaseOutInElastic,
    Equations::EaseInBack, Equations::EaseOutBack, Equations::EaseInOutBack, Equations::EaseOutInBack,
    Equations::EaseInBounce, Equations::EaseOutBounce, Equations::EaseInOutBounce, Equations::EaseOutInBounce,
};

// Indexed by the Ease value, so the order must follow the enum exactly, as in kFunctions. A
// missing name would still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "EaseInQuad", "EaseOutQuad", "EaseInOutQuad", "EaseOutInQuad",
    "EaseInCubic", "EaseOutCubic", "EaseInOutCubic", "EaseOutInCubic",
    "EaseInQuart", "EaseOutQuart", "EaseInOutQuart", "EaseOutInQuart",
    "EaseInQuint", "EaseOutQuint", "EaseInOutQuint", "EaseOutInQuint",
    "EaseInSine", "EaseOutSine", "EaseInOutSine", "EaseOutInSine",
    "EaseInExpo", "EaseOutExpo", "EaseInOutExpo", "EaseOutInExpo",
    "EaseInCirc", "EaseOutCirc", "EaseInOutCirc", "EaseOutInCirc",
    "EaseInElastic", "EaseOutElastic", "EaseInOutElastic", "EaseOutInElastic",
    "EaseInBack", "EaseOutBack", "EaseInOutBack", "EaseOutInBack",
    "EaseInBounce", "EaseOutBounce", "EaseInOutBounce", "EaseOutInBounce",
};
// clang-format on

bool InRange(Ease ease) {
    // The enum can hold any int, for instance a number cast from stored data, so both bounds are
    // tested: 40 is the last accepted value.
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount;
}

}  // namespace

// Null for a value outside the table, so the caller must test the pointer before calling it. Value
// 7, for example, gives EaseInOutCubic.
EaseFloat Equations::Function(Ease ease) {
    return InRange(ease) ? kFunctions[static_cast<std::size_t>(ease)] : nullptr;
}

// Calls the same functions as the table but yields a value for any input. Having no default case
// lets compilers warn when an enumerator is not handled.
float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return EaseNone(t, b, c, d);
        case Ease::EaseInQuad:
            return EaseInQuad(t, b, c, d);
        case Ease::EaseOutQuad:
            return EaseOutQuad(t, b, c, d);
        case Ease::EaseInOutQuad:
            return EaseInOutQuad(t, b, c, d);
        case Ease::EaseOutInQuad:
            return EaseOutInQuad(t, b, c, d);
        case Ease::EaseInCubic:
            return EaseInCubic(t, b, c, d);
        case Ease::EaseOutCubic:
            return EaseOutCubic(t, b, c, d);
        case Ease::EaseInOutCubic:
            return EaseInOutCubic(t, b, c, d);
        case Ease::EaseOutInCubic:
            return EaseOutInCubic(t, b, c, d);
        case Ease::EaseInQuart:
            return EaseInQuart(t, b, c, d);
        case Ease::EaseOutQuart:
            return EaseOutQuart(t, b, c, d);
        case Ease::EaseInOutQuart:
            return EaseInOutQuart(t, b, c, d);
        case Ease::EaseOutInQuart:
            return EaseOutInQuart(t, b, c, d);
        case Ease::EaseInQuint:
            return EaseInQuint(t, b, c, d);
        case Ease::EaseOutQuint:
            return EaseOutQuint(t, b, c, d);
        case Ease::EaseInOutQuint:
            return EaseInOutQuint(t, b, c, d);
        case Ease::EaseOutInQuint:
            return EaseOutInQuint(t, b, c, d);
        case Ease::EaseInSine:
            return EaseInSine(t, b, c, d);
        case Ease::EaseOutSine:
            return EaseOutSine(t, b, c, d);
        case Ease::EaseInOutSine:
            return EaseInOutSine(t, b, c, d);
        case Ease::EaseOutInSine:
            return EaseOutInSine(t, b, c, d);
        case Ease::EaseInExpo:
            return EaseInExpo(t, b, c, d);
        case Ease::EaseOutExpo:
            return EaseOutExpo(t, b, c, d);
        case Ease::EaseInOutExpo:
            return EaseInOutExpo(t, b, c, d);
        case Ease::EaseOutInExpo:
            return EaseOutInExpo(t, b, c, d);
        case Ease::EaseInCirc:
            return EaseInCirc(t, b, c, d);
        case Ease::EaseOutCirc:
            return EaseOutCirc(t, b, c, d);
        case Ease::EaseInOutCirc:
            return EaseInOutCirc(t, b, c, d);
        case Ease::EaseOutInCirc:
            return EaseOutInCirc(t, b, c, d);
        case Ease::EaseInElastic:
            return EaseInElastic(t, b, c, d);
        case Ease::EaseOutElastic:
            return EaseOutElastic(t, b, c, d);
        case Ease::EaseInOutElastic:
            return EaseInOutElastic(t, b, c, d);
        case Ease::EaseOutInElastic:
            return EaseOutInElastic(t, b, c, d);
        case Ease::EaseInBack:
            return EaseInBack(t, b, c, d);
        case Ease::EaseOutBack:
            return EaseOutBack(t, b, c, d);
        case Ease::EaseInOutBack:
            return EaseInOutBack(t, b, c, d);
        case Ease::EaseOutInBack:
            return EaseOutInBack(t, b, c, d);
        case Ease::EaseInBounce:
            return EaseInBounce(t, b, c, d);
        case Ease::EaseOutBounce:
            return EaseOutBounce(t, b, c, d);
        case Ease::EaseInOutBounce:
            return EaseInOutBounce(t, b, c, d);
        case Ease::EaseOutInBounce:
            return EaseOutInBounce(t, b, c, d);
    }
    // Reached only by values without an enumerator. The result is a plain 0, not the start value
    // b.
    return 0;
}

// The pointer refers to a string literal, so it is null-terminated, stays valid and must not be
// freed.
const char* EaseName(Ease ease) { return InRange(ease) ? kNames[static_cast<std::size_t>(ease)].data() : nullptr; }

// Compares exactly, case included, and turns the index found into the Ease value, which relies on
// kNames being in enum order.
std::optional<Ease> ParseEase(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace courier
