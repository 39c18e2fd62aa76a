// The tiles' distance from the camera, measured on the ground to the nearest point of their box.
#include "scenes/FarScenery.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace courier {

// The box is measured once, here, so a tile must already stand in its final place; one moved later
// is still judged by its old box.
void FarScenery::Add(engine::Renderer& tile) { tiles_.push_back({&tile, tile.bounds()}); }

void FarScenery::LateUpdate() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The far plane caps the reach, as nothing beyond it is drawn even in thin fog.
    const float reach = engine::RenderSettings::fog() ? std::min(engine::RenderSettings::fogEndDistance(), cam->farClipPlane)
                                                      : cam->farClipPlane;
    const engine::Vector3 eye = cam->transform().position();
    visible_ = 0;
    for (Tile& t : tiles_) {
        engine::Renderer* r = t.renderer.get();
        if (!r) continue;
        const engine::Vector3 lo = t.bounds.min(), hi = t.bounds.max();
        // Zero while the eye is within the box's span on this axis. For a box from x 10 to 20, an
        // eye at 4 gives 6 and one at 25 gives 5.
        const float dx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x});
        const float dz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
        const bool near = dx * dx + dz * dz <= reach * reach;
        if (r->enabled() != near) r->SetEnabled(near);
        visible_ += near ? 1 : 0;
    }
}

}  // namespace courier
