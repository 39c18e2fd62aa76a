// One key of an animation curve: a time, a value and the slopes on either side.
#pragma once

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value units per time unit
    float outTangent = 0;  // slope leaving it

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

}  // namespace engine
