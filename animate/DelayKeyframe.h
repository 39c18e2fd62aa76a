// Takes Delay seconds of frame time; finished in the update that lands exactly on it.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class DelayKeyframe final : public IAnimateKeyFrame {
public:
    DelayKeyframe(int id, float delay) : Id(id), Delay(delay) {}

    int Id = 0;
    float Delay = 0;  // seconds

    void Start() override { elapsed = 0; }
    void Stop() override {}
    bool Update() override {
        elapsed += AnimateTime::delta();
        return elapsed < Delay;
    }
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
    int GetId() const override { return Id; }

private:
    float elapsed = 0;
};

}  // namespace courier
