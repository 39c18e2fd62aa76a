// A keyframed curve: cubic Hermite segments between keys sorted by time, held flat outside them.
#pragma once

#include "engine/math/Keyframe.h"

#include <initializer_list>
#include <vector>

namespace engine {

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Inserts the key in time order and returns its index; a key at a time already taken is refused
    // (-1), as two values at one moment make no curve.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // 0 without keys; the first or last key's value before or after them.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
