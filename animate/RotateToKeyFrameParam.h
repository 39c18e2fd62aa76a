// Eases a transform's world rotation, given as Euler angles in degrees on the game clock, after a delay. Its clock and
// start value are taken at construction, not when it starts.
#pragma once

#include "animate/EasedParam.h"
#include "animate/TweenRotationObject.h"

namespace courier {

class RotateToKeyFrameParam final : public TransformParam<RotateToKeyFrameParam, TweenRotationObject> {
public:
    // `speed` is the duration in seconds. Captures the Euler angles of its world rotation now.
    RotateToKeyFrameParam(int id, engine::Transform* src, const engine::Vector3& dst, float speed, float delay,
                          Ease ease)
        : TransformParam(id, src, dst, speed, delay, ease) {}

    static engine::Vector3 Read(const engine::Transform& t) { return t.eulerAngles(); }
    static void Write(engine::Transform& t, const engine::Vector3& e) { t.SetEulerAngles(e); }
};

}  // namespace courier
