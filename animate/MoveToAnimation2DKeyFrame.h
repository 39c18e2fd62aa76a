// Computes a 2D position moving linearly from StartPos to a goal for a sprite animation, at a
// fraction of the way per second. The sprite itself is not moved: its owner reads TargetPos.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "sprite/Animation2D.h"

namespace courier {

class MoveToAnimation2DKeyFrame final : public KeyFrameOf<MoveToAnimation2DKeyFrame, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    MoveToAnimation2DKeyFrame(int id, Animation2D* src, const engine::Vector2& dst, float speed)
        : KeyFrameOf(id), Source(src), Destination(dst), Speed(speed) {}

    engine::Ref<Animation2D> Source;
    engine::Vector2 Destination{0};
    float Speed = 0;              // fraction of the way per second
    engine::Vector2 StartPos{0};  // set by the owner; Start leaves it alone
    float Elapsed = 0;
    engine::Vector2 TargetPos{0};  // the position reached, for the owner to apply

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    // Finishes once TargetPos is within MinArrivalDistance of Destination, set exactly.
    bool Update() override;
};

}  // namespace courier
