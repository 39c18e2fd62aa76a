// Eases a transform's local scale on the game clock, after a delay. Its clock and start value are taken at
// construction, not when it starts.
#pragma once

#include "animate/EasedParam.h"
#include "animate/TweenPositionObject.h"

namespace courier {

class ScaleToKeyFrameParam final : public TransformParam<ScaleToKeyFrameParam, TweenPositionObject> {
public:
    // `speed` is the duration in seconds. Captures the transform's local scale now.
    ScaleToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay,
                         Ease ease)
        : TransformParam(id, src, dst, speed, delay, ease) {}

    static engine::Vector3 Read(const engine::Transform& t) { return t.localScale(); }
    static void Write(engine::Transform& t, const engine::Vector3& s) { t.SetLocalScale(s); }
};

}  // namespace courier
