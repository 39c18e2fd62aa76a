// The plain normalised back and expo curves (fraction of the way for u in [0, 1]). The engine's
// tween package uses them as they are; the easing library (animate/easing) builds its Back and Expo
// kinds on them, so both read the same curves and the engine needs nothing above it.
#pragma once

#include <cmath>

namespace engine {

class EaseCurves {
public:
    // The classic overshoot: a dip of about 10 % for in-back.
    static constexpr float BackOvershoot = 1.70158f;

    static float InBack(float u, float s = BackOvershoot) { return u * u * ((s + 1.0f) * u - s); }
    static float OutBack(float u, float s = BackOvershoot) {
        const float w = u - 1.0f;
        return w * w * ((s + 1.0f) * w + s) + 1.0f;
    }
    // 2^(10 (u - 1)): 2^-10 at u = 0, 1 at u = 1.
    static float InExpo(float u) { return std::exp2(10.0f * (u - 1.0f)); }
    // 1 - 2^(-10 u): 0 at u = 0, 1 - 2^-10 at u = 1 (callers that need an exact end handle it).
    static float OutExpo(float u) { return 1.0f - std::exp2(-10.0f * u); }
};

}  // namespace engine
