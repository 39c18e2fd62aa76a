// Takes Duration seconds of frame time; still running in the update that lands exactly on it.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class SleepKeyFrame final : public IAnimateKeyFrame {
public:
    SleepKeyFrame(int id, float dur) : Duration(dur), Id(id) {}

    float Duration = 0;  // seconds
    float Elapsed = 0;
    int Id = 0;

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    bool Update() override {
        Elapsed += AnimateTime::delta();
        return Elapsed <= Duration;
    }
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
    int GetId() const override { return Id; }
};

}  // namespace courier
