// Plays keyframes one after another, each for at least one frame, raising the director's Finished
// for each member as it ends.
#pragma once

#include "animate/IAnimateKeyFrame.h"

namespace courier {

class SequenceKeyFrame final : public KeyFrameWithId {
public:
    SequenceKeyFrame(int id, KeyFrameArray keyFrames) : KeyFrameWithId(id), KeyFrames(std::move(keyFrames)) {}

    int index = 0;  // the current member
    KeyFrameArray KeyFrames;

    // Starts the first member (an empty sequence starts nothing and ends at its first update).
    void Start() override;
    // Members are left as they stand.
    void Stop() override {}
    // Advances the current member; when it ends, starts the next one or, at the end of the array
    // or on Animate::StopSequence, finishes.
    bool Update() override;
    // A sequence with the same id, or whatever the current member counts as equal.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

private:
    bool InRange() const { return index >= 0 && static_cast<std::size_t>(index) < KeyFrames.size(); }
};

}  // namespace courier
