// Turns a transform about a world axis through a world point, approaching an angle: each frame it
// covers the fraction (delta x Speed) of what remains.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class RotateAroundKeyFrame final : public KeyFrameOf<RotateAroundKeyFrame, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.005f;  // degrees

    RotateAroundKeyFrame(int id, engine::Transform* src, const engine::Vector3& point, const engine::Vector3& around,
                         float end, float speed)
        : KeyFrameOf(id), Source(src), Speed(speed), EndAngle(end), Point(point), Around(around) {}

    engine::Ref<engine::Transform> Source;
    float Speed = 0;            // approach rate per second
    float EndAngle = 0;         // degrees; the turn is EndAngle minus the starting local z angle
    engine::Vector3 Point{0};   // world space
    engine::Vector3 Around{0};  // world-space axis
    float Elapsed = 0;

    // The driven angle starts at the transform's local z angle.
    void Start() override;
    void Stop() override {}
    // Rotates by the change of the driven angle; the last step lands exactly on EndAngle.
    bool Update() override;

private:
    float curAngle = 0;
    float lastAngle = 0;
};

}  // namespace courier
