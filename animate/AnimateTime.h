// The two clocks the keyframes read: the frame's delta and the game clock, scaled by the time scale
// unless the director advancing them runs on the unscaled clock (a popup's director, say, keeps
// moving while the game is frozen at time scale 0).
#pragma once

#include "engine/core/Time.h"

namespace courier {

class AnimateTime {
public:
    // Seconds this frame.
    static float delta() { return unscaled_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime(); }
    // Seconds since the game started.
    static float clock() { return unscaled_ ? engine::Time::unscaledTime() : engine::Time::time(); }

    // While one lives, the keyframes read the unscaled clocks if `unscaled` is set; the clocks in
    // force before come back when it ends, so directors may nest.
    class Scope {
    public:
        explicit Scope(bool unscaled) : saved_(unscaled_) { unscaled_ = unscaled; }
        ~Scope() { unscaled_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool saved_;
    };

private:
    static inline bool unscaled_ = false;
};

}  // namespace courier
