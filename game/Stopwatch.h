// A stopwatch on the engine's unscaled clock (the wall clock in windowed runs, the virtual one in tests).
#pragma once

#include "engine/core/Time.h"

namespace courier {

class Stopwatch {
public:
    bool IsRunning() const { return running_; }
    void Start() {
        if (running_) return;
        running_ = true;
        startedAt_ = engine::Time::unscaledTime();
    }
    void Stop() {
        if (!running_) return;
        banked_ += static_cast<double>(engine::Time::unscaledTime() - startedAt_);
        running_ = false;
    }
    // Seconds counted so far, runs before the last Stop included.
    double ElapsedSeconds() const {
        return banked_ + (running_ ? static_cast<double>(engine::Time::unscaledTime() - startedAt_) : 0.0);
    }

private:
    bool running_ = false;
    float startedAt_ = 0.0f;
    double banked_ = 0.0;
};

}  // namespace courier
