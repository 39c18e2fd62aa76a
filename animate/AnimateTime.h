// The two clocks the keyframes read: the frame's scaled delta and the scaled game clock.
#pragma once

#include "engine/core/Time.h"

namespace courier {

class AnimateTime {
public:
    // Seconds this frame, scaled by the time scale.
    static float delta() { return engine::Time::deltaTime(); }
    // Seconds since the game started, scaled by the time scale.
    static float clock() { return engine::Time::time(); }
};

}  // namespace courier
