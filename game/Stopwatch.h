// The level clock: a stopwatch on the game clock, which counts what the frames simulated.
#pragma once

#include "engine/core/Time.h"

namespace courier {

// Runs on Time::time, not on the wall clock: a frame adds at most the physics' cap on a frame's time
// (Time::maximumDeltaTime), so a long hitch (thermal throttling, a background load, the app switched
// away) costs the player no more time on the clock than the car drove. While the time scale is 0 it
// stands, but the HUD stops it then anyway (the pause popup, a level's end).
class Stopwatch {
public:
    bool IsRunning() const { return running_; }
    void Start() {
        if (running_) return;
        running_ = true;
        startedAt_ = Now();
    }
    void Stop() {
        if (!running_) return;
        banked_ += Now() - startedAt_;
        running_ = false;
    }
    // Seconds counted so far, runs before the last Stop included.
    double ElapsedSeconds() const { return banked_ + (running_ ? Now() - startedAt_ : 0.0); }

private:
    static double Now() { return static_cast<double>(engine::Time::time()); }

    bool running_ = false;
    double startedAt_ = 0.0;
    double banked_ = 0.0;
};

}  // namespace courier
