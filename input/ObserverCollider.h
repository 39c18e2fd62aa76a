// A touch target: makes a scene object touchable, carries its touch events and answers the hit tests.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/physics/RaycastHit.h"
#include "input/ObserverTouch.h"

#include <any>

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace courier {

class Animation2D;

class ObserverCollider : public engine::Component {
public:
    ObserverCollider() = default;
    ObserverCollider(const engine::Vector3& colliderSize, const engine::Vector3& colliderPos)
        : ColliderSize(colliderSize), ColliderPos(colliderPos) {}
    // A copy keeps the box and user data; its events start empty, as a new object's do.
    ObserverCollider(const ObserverCollider& o)
        : Component(o), ColliderSize(o.ColliderSize), ColliderPos(o.ColliderPos), UserData(o.UserData) {}

    // Raised by the tracker: TouchDown, BeginMove, Moving, EndMove, TouchUp. The others only through
    // the raise operations below.
    ObserverColliderTouchEvent TouchUp;
    ObserverColliderTouchEvent TouchDown;
    ObserverColliderTouchEvent Click;
    ObserverColliderTouchEvent DoubleClick;
    ObserverColliderTouchEvent LongClick;
    ObserverColliderTouchEvent BeginMove;
    ObserverColliderTouchEvent Moving;
    ObserverColliderTouchEvent EndMove;
    ObserverColliderTouchEvent FocusOn;
    ObserverColliderTouchEvent FocusOff;

    // The sprite player on the same object, found by Reset.
    engine::Ref<Animation2D> animation2D;
    // The touch box before scaling: its size, and its centre relative to the object's position.
    engine::Vector3 ColliderSize{0};
    engine::Vector3 ColliderPos{0};
    std::any UserData;  // free for the owner

    bool HasFocus() const { return hasFocus; }
    void SetHasFocus(bool value) { hasFocus = value; }
    engine::Transform* Trans() const { return trans; }
    // The last rectangle and world box the box hit test computed.
    const engine::Rect& lastRect() const { return rcBounds; }
    const engine::Bounds& lastBounds() const { return bounds; }

    void OnTouchDown(ObserverTouch& t) { TouchDown.Raise(t); }
    void OnTouchUp(ObserverTouch& t) { TouchUp.Raise(t); }
    void OnClick(ObserverTouch& t) { Click.Raise(t); }
    void OnLongClick(ObserverTouch& t) { LongClick.Raise(t); }
    void OnDoubleClick(ObserverTouch& t) { DoubleClick.Raise(t); }
    void OnBeginMove(ObserverTouch& t) { BeginMove.Raise(t); }
    void OnMoving(ObserverTouch& t) { Moving.Raise(t); }
    void OnEndMove(ObserverTouch& t) { EndMove.Raise(t); }
    void OnFocusOn(ObserverTouch& t) {
        hasFocus = true;
        FocusOn.Raise(t);
    }
    void OnFocusOff(ObserverTouch& t) {
        hasFocus = false;
        FocusOff.Raise(t);
    }

    // The registered-target test: a world point inside the box (x and y; min edges in, max edges out).
    bool HitTest(const engine::Vector3& position);
    // The physics-path test for a ray hit on this object's collider: enabled and active.
    bool HitTest(const engine::RaycastHit& raycastHit) const;
    // The world touch box: position + ColliderPos × local scale, size ColliderSize × local scale.
    engine::Bounds RecalculateBounds();
    // Takes the box from the renderer's world bounds; without a renderer the box stays as it is.
    void UpdateCollider();
    void UpdateInit();
    // What setting the target up does: find the sprite player and, with one, take the box from the
    // renderer. Scene builders call it for sprite buttons.
    void Reset();

    // How Reset finds the sprite player; the sprite library sets it (none until then).
    static inline engine::Ref<Animation2D> (*animationLookup)(const engine::GameObject&) = nullptr;

    void Awake() override;
    void Start() override;

    const char* typeName() const override { return "ObserverCollider"; }

    // Destroyed, or to be destroyed at the end of this frame: it stops acting at once.
    bool Gone() const;

private:
    bool Usable() const;

    bool hasFocus = false;
    engine::Transform* trans = nullptr;  // our own transform: lives as long as we do
    engine::Rect rcBounds;
    engine::Bounds bounds;
    engine::Ref<engine::Renderer> ren;
};

}  // namespace courier
