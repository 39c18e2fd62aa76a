// Takes Duration seconds of frame time; still running in the update that lands exactly on it.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class SleepKeyFrame final : public KeyFrameOf<SleepKeyFrame, KeyFrameMatch::Never> {
public:
    SleepKeyFrame(int id, float dur) : KeyFrameOf(id), Duration(dur) {}

    float Duration = 0;  // seconds
    float Elapsed = 0;

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    bool Update() override {
        Elapsed += AnimateTime::delta();
        return Elapsed <= Duration;
    }
};

}  // namespace courier
