// Eases a transform's world position on the game clock, after a delay. Its clock and start value are taken at
// construction, not when it starts.
#pragma once

#include "animate/EasedParam.h"
#include "animate/TweenPositionObject.h"

namespace courier {

class MoveToKeyFrameParam final : public TransformParam<MoveToKeyFrameParam, TweenPositionObject> {
public:
    // `speed` is the duration in seconds. Captures the transform's world position now.
    MoveToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay,
                        Ease ease)
        : TransformParam(id, src, dst, speed, delay, ease) {}

    static engine::Vector3 Read(const engine::Transform& t) { return t.position(); }
    static void Write(engine::Transform& t, const engine::Vector3& p) { t.SetPosition(p); }
};

}  // namespace courier
