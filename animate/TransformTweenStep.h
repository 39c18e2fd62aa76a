// The update the three transform tween keyframes share: once the delay is over, ease along the
// record's curve on the game clock, then set the end value exactly and finish.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/easing/Equations.h"

namespace courier {

// `apply` takes the eased value, `applyEnd` the end value.
template <class Record, class Apply, class ApplyEnd>
bool TransformTweenStep(Record& r, Apply&& apply, ApplyEnd&& applyEnd) {
    const float now = AnimateTime::clock();
    if (!r.canStart() || r.ended()) return true;
    const auto start = r.startValue();
    const auto end = r.tweenValue;
    const float T = r.totalTime;
    if (T != 0 && !r.TimeOver(now)) {
        apply(Equations::ChangeVector(r.Since(now), start, end - start, T, r.ease));
        return true;
    }
    r.SetEnded(true);
    applyEnd(end);
    return false;
}

}  // namespace courier
