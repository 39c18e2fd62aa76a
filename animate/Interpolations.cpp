// The quartic ease-out and the two-key curve.
#include "animate/Interpolations.h"

namespace courier {

// Up to duration, e runs from -1 to 0: at half time it is -0.5, and 1 - 0.0625 gives 0.9375 of the
// distance.
float Interpolations::EaseOutQuart(float start, float distance, float elapsedTime, float duration) {
    const float e = elapsedTime > duration ? 0.0f : elapsedTime / duration - 1.0f;
    return start - (e * e * e * e - 1.0f) * distance;
}

engine::AnimationCurve Interpolations::EaseOutCurve(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // The two times must differ. From 0 to 10 over 2 seconds the slope is 10.
    const float slope = (valueEnd - valueStart) / ((timeEnd - timeStart) * 0.5f);
    return engine::AnimationCurve{{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, 0.0f, 0.0f}};
}

}  // namespace courier
