// The showroom's roller doors follow the camera's glide.
#include "scenes/BayDoor.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace courier {

float BayDoor::OpenFor(float z) const {
    if (toZ <= fromZ || z <= fromZ || z >= toZ) return 0.0f;
    const float nearest = std::min(z - fromZ, toZ - z);
    const float t = std::clamp((nearest - clearance) / ramp, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void BayDoor::LateUpdate() {
    // After the camera's tween has moved it this frame.
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 p = transform().localPosition();
    p.y = shutY + travel * OpenFor(cam->transform().position().z);
    transform().SetLocalPosition(p);
}

}  // namespace courier
