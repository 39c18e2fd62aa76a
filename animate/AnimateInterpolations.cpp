// Sine and cosine shaped Mix.
#include "animate/AnimateInterpolations.h"

#include "engine/math/Math.h"

#include <cmath>

namespace courier {

namespace {
// Bends value along a quarter wave before mixing: at 0.5 Sinerp mixes by about 0.707 and Coserp by
// about 0.293, while 0 and 1 give the ends.
constexpr float kHalfPi = 3.1415927f * 0.5f;
}

float AnimateInterpolations::Sinerp(float start, float end, float value) {
    return engine::Math::Mix(start, end, std::sin(value * kHalfPi));
}

float AnimateInterpolations::Coserp(float start, float end, float value) {
    return engine::Math::Mix(start, end, 1.0f - std::cos(value * kHalfPi));
}

}  // namespace courier
