// One finger record of the touch tracker, kept for the finger's whole life, and its handler type.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/device/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "input/FingerState.h"

#include <any>
#include <cstdint>

namespace courier {

class DragObserver;
class ObserverCollider;
class ObserverTouch;

// Every press, move and release event of targets and of the tracker.
using ObserverColliderTouchEventHandler = engine::Delegate<ObserverTouch&>;
using ObserverColliderTouchEvent = engine::Event<ObserverTouch&>;

class ObserverTouch {
public:
    ObserverTouch(std::int32_t touchId, DragObserver* observer) : TouchId(touchId), Observer(observer) {}
    ObserverTouch(const ObserverTouch&) = delete;
    ObserverTouch& operator=(const ObserverTouch&) = delete;

    bool Running = false;
    std::int32_t FingerId = 0;        // 0 for the mouse
    std::int32_t SystemTouchId = 0;   // index in the platform's touch list; -1 for the mouse
    std::int32_t MultiTouchId = 0;    // valid while MultiTouch is set
    const std::int32_t TouchId;       // index in the tracker's pool
    engine::Vector3 StartPos{0};      // as the hit tester left it (world point by default)
    engine::Vector3 LastPos{0};
    // The target the finger landed on, for the finger's whole life. A weak handle: once the target
    // is destroyed the finger carries on as one without a target.
    engine::Ref<ObserverCollider> TouchCollider;
    FingerState CurrentState = FingerState::Idle;
    bool MultiTouch = false;
    bool SendMessagesWhileMultiTouch = true;
    bool AllowManyTouches = false;
    DragObserver* const Observer;     // the tracker that owns this record
    engine::RaycastHit Hit;           // meaningful when IsPhysics and TouchCollider are set
    bool IsPhysics = false;
    std::any UserData;                // free for handlers; hold Ref<> handles for scene objects

    bool DeliversEvents() const { return !MultiTouch || SendMessagesWhileMultiTouch; }

    void BeginTouch(const engine::Touch& touch, std::int32_t systemTouchId, const engine::Vector3& startPos,
                    ObserverCollider* obj, const engine::RaycastHit& hit, bool isPhysics);
    void MoveTouch(std::int32_t systemTouchId, const engine::Vector3& pos);
    void EndTouch(std::int32_t systemTouchId, const engine::Vector3& pos);

private:
    // The target unless it is destroyed (or its destroy is pending).
    ObserverCollider* LiveTarget() const;
    // The live target when this finger's events go to it.
    ObserverCollider* EventTarget() const;
    void NotifyMultiTouch();
};

}  // namespace courier
