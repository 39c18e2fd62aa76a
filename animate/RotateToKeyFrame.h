// Turns a transform's local rotation to a goal by spherical interpolation, at a fraction per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class RotateToKeyFrame final : public KeyFrameOf<RotateToKeyFrame, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.05f;  // degrees

    RotateToKeyFrame(int id, engine::Transform* src, const engine::Quaternion& dst, float speed)
        : KeyFrameOf(id), Source(src), Destination(dst), Speed(speed) {}

    engine::Ref<engine::Transform> Source;
    engine::Quaternion Destination{1, 0, 0, 0};
    float Speed = 0;  // fraction of the way per second
    engine::Quaternion StartPos{1, 0, 0, 0};
    float Elapsed = 0;

    void Start() override;
    void Stop() override {}
    // Finishes once within MinArrivalDistance degrees of Destination, set exactly.
    bool Update() override;
};

}  // namespace courier
