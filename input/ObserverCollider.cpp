// The touch target's registration and its box and ray hit tests.
#include "input/ObserverCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "input/DragObserver.h"

#include <algorithm>

namespace courier {

void ObserverCollider::Awake() {
    ren = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    trans = &transform();
}

void ObserverCollider::Start() {
    if (!enabled()) return;
    // No tracker: Instance has logged it, and this target stays unregistered.
    if (DragObserver* observer = DragObserver::Instance()) observer->AddClient(this);
}

void ObserverCollider::UpdateInit() { trans = &transform(); }

void ObserverCollider::Reset() {
    animation2D = animationLookup ? animationLookup(gameObject()) : engine::Ref<Animation2D>();
    ren = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    trans = &transform();
    if (animation2D) UpdateCollider();
}

bool ObserverCollider::Gone() const { return !alive() || destroyPending() || gameObject().destroyPending(); }

bool ObserverCollider::Usable() const { return !Gone() && enabled() && gameObject().activeInHierarchy(); }

engine::Bounds ObserverCollider::RecalculateBounds() {
    engine::Transform& t = trans ? *trans : transform();
    // Rotation and the parents' scale play no part, by design of the stored boxes.
    const engine::Vector3 s = t.localScale();
    bounds = engine::Bounds(t.position() + ColliderPos * s, ColliderSize * s);
    return bounds;
}

bool ObserverCollider::HitTest(const engine::Vector3& position) {
    if (!Usable()) return false;
    RecalculateBounds();
    // A negative scale mirrors the box about the object's position, as it mirrors what is drawn
    // there; the rectangle runs from the box's least to its greatest x and y, so a mirrored button
    // is hit where it is seen. (A rectangle with a negative size would contain no point at all.)
    const engine::Vector3 a = bounds.min(), b = bounds.max();
    const engine::Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
    rcBounds = engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return position.x >= lo.x && position.x < hi.x && position.y >= lo.y && position.y < hi.y;
}

bool ObserverCollider::HitTest(const engine::RaycastHit&) const { return Usable(); }

void ObserverCollider::UpdateCollider() {
    engine::Renderer* r = ren.get();
    if (!r) {
        engine::Log::Warning("[ObserverCollider] " + gameObject().name() +
                             " has no renderer to take its touch box from; the box stays as it is.");
        return;
    }
    const engine::Bounds b = r->bounds();
    engine::Transform& t = trans ? *trans : transform();
    ColliderPos = t.InverseTransformPoint(b.center);
    ColliderSize = b.size();
}

}  // namespace courier
