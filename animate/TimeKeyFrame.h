// Waits StartTime seconds of frame time, then starts one keyframe and passes its updates on.
#pragma once

#include "animate/IAnimateKeyFrame.h"

namespace courier {

class TimeKeyFrame final : public KeyFrameWithId {
public:
    TimeKeyFrame(int id, float startTime, KeyFramePtr keyFrame)
        : KeyFrameWithId(id), StartTime(startTime), KeyFrame(std::move(keyFrame)) {}

    float StartTime = 0;  // seconds to wait
    float Elapsed = 0;
    KeyFramePtr KeyFrame;
    bool Started = false;

    void Start() override;
    // The child is left as it stands.
    void Stop() override {}
    // When the wait is over: a running keyframe equal to the child is stopped and dropped from the
    // director, then the child starts; from the next frame on it answers what the child answers.
    bool Update() override;
    // A timed keyframe holding the same child, or whatever the child counts as equal.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

private:
    // While the director is searched for the child's rival, this keyframe (and a composite holding
    // it, which asks it) must not answer for the child, or it would find and drop itself.
    bool searching = false;
};

}  // namespace courier
