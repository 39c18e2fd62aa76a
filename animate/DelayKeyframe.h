// Takes Delay seconds of frame time; finished in the update that lands exactly on it.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class DelayKeyframe final : public KeyFrameOf<DelayKeyframe, KeyFrameMatch::Never> {
public:
    DelayKeyframe(int id, float delay) : KeyFrameOf(id), Delay(delay) {}

    float Delay = 0;  // seconds

    void Start() override { elapsed = 0; }
    void Stop() override {}
    bool Update() override {
        elapsed += AnimateTime::delta();
        return elapsed < Delay;
    }

private:
    float elapsed = 0;
};

}  // namespace courier
