// Runs keyframes side by side and finishes once every one of them has, raising the director's
// Finished for each member as it ends.
#pragma once

#include "animate/IAnimateKeyFrame.h"

namespace courier {

class SimultaneousKeyFrame final : public KeyFrameWithId {
public:
    SimultaneousKeyFrame(int id, KeyFrameArray keyFrames);

    KeyFrameArray KeyFrames;

    // Starts every member, in array order; all of them then play.
    void Start() override;
    // Members are left as they stand.
    void Stop() override {}
    // Advances the playing members; one that ends is dropped without a Stop.
    bool Update() override;
    // A group with the same id, or something a still-playing member counts as equal.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

    const KeyFrameArray& playing() const { return playingFrames; }

private:
    KeyFrameArray playingFrames;
};

}  // namespace courier
