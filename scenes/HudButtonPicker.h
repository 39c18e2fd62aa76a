// The driving screen's hit tester: finds the interface button under a finger from the buttons'
// own boxes, without a ray through the physics world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "input/IDragObserverHitTest.h"

#include <vector>

namespace engine {
class BoxCollider;
class Camera;
}  // namespace engine

namespace courier {

class ObserverCollider;

// A button counts while it, its object and its collider are switched on (so the collider switch
// that makes buttons inert behind a popup works as with the physics ray); where buttons overlap,
// the one nearest the camera wins. Every target is an axis-aligned quad facing the camera.
class HudButtonPicker : public engine::Component, public IDragObserverHitTest {
public:
    explicit HudButtonPicker(engine::Ref<engine::Camera> cam) : cam_(std::move(cam)) {}
    HudButtonPicker(const HudButtonPicker&) = delete;

    // The targets it tests; the builder hands over every button of the interface.
    void Add(ObserverCollider& target);

    ObserverCollider* HitTest(engine::Vector3& position) override;

    const char* typeName() const override { return "HudButtonPicker"; }

private:
    struct Entry {
        engine::Ref<ObserverCollider> target;
        engine::Ref<engine::BoxCollider> box;
    };
    engine::Ref<engine::Camera> cam_;
    std::vector<Entry> entries_;
};

}  // namespace courier
