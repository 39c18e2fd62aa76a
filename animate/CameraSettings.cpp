// One-off camera settings.
#include "animate/CameraSettings.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace courier {

// Holds a set of camera values from construction until its single update, which writes the flagged
// ones to the camera.
CameraSettings::CameraSettings(int id, engine::Camera* cam, float fov, const engine::Vector3& pos,
                               const engine::Quaternion& rot, const engine::Vector3& scale, CameraSettingsFlags flags)
    : KeyFrameOf(id), Cam(cam), Fov(fov), Position(pos), Rotation(rot), Scale(scale), Flags(flags) {}

bool CameraSettings::Update() {
    engine::Camera* cam = Cam.get();
    // The camera may be gone by the time this runs; the keyframe then ends without writing.
    if (!cam) return false;
    // Flags combine as bits: Fov with Scale is 1 + 8 = 9, so position and rotation stay as they
    // are.
    if (HasFlag(Flags, CameraSettingsFlags::Fov)) cam->fieldOfView = Fov;
    if (HasFlag(Flags, CameraSettingsFlags::Position)) cam->transform().SetLocalPosition(Position);
    if (HasFlag(Flags, CameraSettingsFlags::Rotation)) cam->transform().SetLocalRotation(Rotation);
    if (HasFlag(Flags, CameraSettingsFlags::Scale)) cam->transform().SetLocalScale(Scale);
    return false;
}

}  // namespace courier
