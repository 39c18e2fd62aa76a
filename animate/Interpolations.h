// Single-purpose interpolators: a quartic ease-out and a two-key ease-out curve.
#pragma once

#include "engine/math/AnimationCurve.h"

namespace courier {

class Interpolations {
public:
    // start at time 0, easing out to start + distance, exactly that once elapsedTime passes duration.
    static float EaseOutQuart(float start, float distance, float elapsedTime, float duration);
    // Two keys: it leaves the first at twice the average slope and arrives flat at the second.
    static engine::AnimationCurve EaseOutCurve(float timeStart, float valueStart, float timeEnd, float valueEnd);
};

}  // namespace courier
