// The director's own interpolators (Animate::Interpolations): sine and cosine shaped Mix.
#pragma once

namespace courier {

class AnimateInterpolations {
public:
    // Mix(start, end, sin(value * pi / 2)): eases out over value 0 to 1.
    static float Sinerp(float start, float end, float value);
    // Mix(start, end, 1 - cos(value * pi / 2)): eases in over value 0 to 1.
    static float Coserp(float start, float end, float value);
};

}  // namespace courier
