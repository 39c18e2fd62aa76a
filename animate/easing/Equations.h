// The easing functions in their (t, b, c, d) form: t time since the start, b start value, c change
// (end - start), d duration. Single precision; t is not clamped.
#pragma once

#include "animate/easing/Ease.h"
#include "animate/easing/EaseFloat.h"

namespace courier {

class Equations {
public:
    static float EaseNone(float t, float b, float c, float d);

    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);

    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);

    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);

    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    // Expo carries small corrections (0.001 c) so the plain curve's gaps at its ends close.
    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    // Amplitude c, period 0.3 d (0.45 d for InOut), phase a quarter period.
    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    // Overshoot 1.70158 (1.525 times that for InOut).
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);

    // The function of `ease` at (t, b, c, d); 0 for a value outside 0-40.
    static float ChangeFloat(float t, float b, float c, float d, Ease ease);
    // ChangeFloat on each of x, y, z; (0, 0, 0) for a value outside 0-40. V is any 3-vector type.
    template <class V>
    static V ChangeVector(float t, const V& b, const V& c, float d, Ease ease) {
        const EaseFloat f = Function(ease);
        if (!f) return V(0, 0, 0);
        return V(f(t, b.x, c.x, d), f(t, b.y, c.y, d), f(t, b.z, c.z, d));
    }

    // The function of `ease`, or nullptr outside 0-40.
    static EaseFloat Function(Ease ease);
};

}  // namespace courier
