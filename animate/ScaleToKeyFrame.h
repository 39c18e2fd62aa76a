// Scales a transform's local scale to a goal, linearly, at a fraction of the way per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class ScaleToKeyFrame final : public KeyFrameOf<ScaleToKeyFrame, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.05f;

    ScaleToKeyFrame(int id, engine::Transform* src, const engine::Vector3& dst, float speed)
        : KeyFrameOf(id), Source(src), Destination(dst), Speed(speed) {}

    engine::Ref<engine::Transform> Source;
    engine::Vector3 Destination{0};
    float Speed = 0;  // fraction of the way per second
    engine::Vector3 StartPos{0};
    float Elapsed = 0;

    void Start() override;
    void Stop() override {}
    // Snaps to Destination and finishes once closer than MinArrivalDistance.
    bool Update() override;
};

}  // namespace courier
