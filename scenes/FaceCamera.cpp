// The turn toward the camera, after the camera has followed the vehicle.
#include "scenes/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace courier {

void FaceCamera::LateUpdate() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 d = transform().position() - cam->transform().position();
    d.y = 0;
    if (d.x * d.x + d.z * d.z < 1e-6f) return;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    transform().SetRotation(engine::Math::AngleAxis(yaw, engine::Vector3(0, 1, 0)));
}

}  // namespace courier
