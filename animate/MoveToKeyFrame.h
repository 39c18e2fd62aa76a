// Moves a transform's local position to a goal, linearly, at a fraction of the way per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class MoveToKeyFrame final : public KeyFrameOf<MoveToKeyFrame, KeyFrameMatch::SameSource> {
public:
    // Declared with its siblings; this kind ends by its factor, not by distance.
    static constexpr float MinArrivalDistance = 0.005f;

    MoveToKeyFrame(int id, engine::Transform* src, const engine::Vector3& dst, float speed)
        : KeyFrameOf(id), Source(src), Destination(dst), Speed(speed) {}

    engine::Ref<engine::Transform> Source;
    engine::Vector3 Destination{0};
    float Speed = 0;  // fraction of the way per second
    engine::Vector3 StartPos{0};
    float Elapsed = 0;  // the interpolation factor

    void Start() override;
    void Stop() override {}
    // Lands on Destination when the factor reaches 1 and finishes on the update after.
    bool Update() override;

private:
    bool isPlaying = false;
};

}  // namespace courier
