// The shape of an easing function: (time, start value, change, duration) -> value.
#pragma once

namespace courier {

// The third argument is read as the change (end - start) by every function of Equations.
using EaseFloat = float (*)(float time, float valueStart, float valueEnd, float duration);

}  // namespace courier
