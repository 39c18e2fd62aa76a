// Point-in-box tests of the interface's buttons, nearest first.
#include "scenes/HudButtonPicker.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "input/ObserverCollider.h"

#include <cmath>

namespace courier {

void HudButtonPicker::Add(ObserverCollider& target) {
    entries_.push_back({&target, target.gameObject().GetComponent<engine::BoxCollider>()});
}

ObserverCollider* HudButtonPicker::HitTest(engine::Vector3& position) {
    engine::Camera* cam = cam_.get();
    if (!cam) return nullptr;
    // As the default tester does, the tracker keeps the world point.
    position = cam->ScreenToWorldPoint(engine::Vector3(position.x, position.y, 0.0f));
    ObserverCollider* best = nullptr;
    float bestZ = 0.0f;
    for (const Entry& e : entries_) {
        ObserverCollider* t = e.target.get();
        engine::BoxCollider* box = e.box.get();
        if (!t || !box || t->Gone() || !t->enabled() || !box->enabled() || !t->gameObject().activeInHierarchy()) continue;
        const engine::Transform& tr = t->transform();
        const engine::Vector3 c = tr.TransformPoint(box->center());
        const engine::Vector3 s = tr.lossyScale();
        const float hx = std::fabs(box->size().x * s.x) * 0.5f, hy = std::fabs(box->size().y * s.y) * 0.5f;
        // Minimum edges in, maximum edges out, as the box test of the targets.
        if (position.x < c.x - hx || position.x >= c.x + hx || position.y < c.y - hy || position.y >= c.y + hy) continue;
        if (!best || c.z < bestZ) {
            best = t;
            bestZ = c.z;
        }
    }
    return best;
}

}  // namespace courier
