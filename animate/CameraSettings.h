// Applies the flagged camera settings (field of view, local position, rotation, scale) at once, in
// its first update, and finishes.
#pragma once

#include "animate/CameraSettingsFlags.h"
#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace courier {

class CameraSettings final : public KeyFrameOf<CameraSettings, KeyFrameMatch::SameKind> {
public:
    CameraSettings(int id, engine::Camera* cam, float fov, const engine::Vector3& pos, const engine::Quaternion& rot,
                   const engine::Vector3& scale, CameraSettingsFlags flags);

    engine::Ref<engine::Camera> Cam;
    float Fov = 60;  // degrees
    engine::Vector3 Position{0};
    engine::Quaternion Rotation{1, 0, 0, 0};
    engine::Vector3 Scale{1};
    CameraSettingsFlags Flags = CameraSettingsFlags::None;

    void Start() override {}
    void Stop() override {}
    bool Update() override;
};

}  // namespace courier
