// A finger's landing, moves and lift: which event goes where.
#include "input/ObserverTouch.h"

#include "input/DragObserver.h"
#include "input/ObserverCollider.h"

namespace courier {

ObserverCollider* ObserverTouch::LiveTarget() const {
    ObserverCollider* t = TouchCollider.get();
    return t && !t->Gone() ? t : nullptr;
}

// Null covers both a muted finger and one without a live target, so BeginTouch and MoveTouch raise
// the tracker's non-client event in either case.
ObserverCollider* ObserverTouch::EventTarget() const { return DeliversEvents() ? LiveTarget() : nullptr; }

void ObserverTouch::NotifyMultiTouch() {
    if (MultiTouchId < 0 || MultiTouchId >= DragObserver::MaxTouchCount) return;
    ObserverMultiTouch& m = Observer->MultiTouches[static_cast<std::size_t>(MultiTouchId)];
    m.MultiTouch(TouchId);
}

// The state is set before the first callback, so handlers see this finger's landing. The order is
// DispatchDelegate, then the press event, then the group's callback.
void ObserverTouch::BeginTouch(const engine::Touch& touch, std::int32_t systemTouchId, const engine::Vector3& startPos,
                               ObserverCollider* obj, const engine::RaycastHit& hit, bool isPhysics) {
    Running = true;
    AllowManyTouches = false;
    FingerId = touch.fingerId;
    SystemTouchId = systemTouchId;
    CurrentState = FingerState::FingerDown;
    IsPhysics = isPhysics;
    TouchCollider = engine::Ref<ObserverCollider>(obj);
    StartPos = startPos;
    LastPos = startPos;
    Hit = hit;
    MultiTouch = false;
    SendMessagesWhileMultiTouch = true;

    DragObserver& o = *Observer;
    if (o.DispatchDelegate) {
        const MultiTouchDispatchDelegate d = o.DispatchDelegate;  // the call may replace it
        engine::SafeInvoke(o, "DispatchDelegate", [&] { d(); });
    }

    if (ObserverCollider* t = EventTarget())
        engine::SafeInvoke(*t, "TouchDown", [&] { t->TouchDown.Raise(*this); });
    else
        o.OnNCTouchDown(*this);

    // MultiTouch was cleared above, so it is set here only if one of the callbacks just made put
    // this finger into a group.
    if (MultiTouch && MultiTouchId >= 0 && MultiTouchId < DragObserver::MaxTouchCount)
        o.MultiTouches[static_cast<std::size_t>(MultiTouchId)].BeginMultiTouch(TouchId);
}

// The position is stored before the event, so handlers read the new point in LastPos. The first
// call after a landing raises BeginMove, the second Moving.
void ObserverTouch::MoveTouch(std::int32_t systemTouchId, const engine::Vector3& pos) {
    LastPos = pos;
    SystemTouchId = systemTouchId;
    DragObserver& o = *Observer;
    if (CurrentState == FingerState::FingerMove) {
        if (ObserverCollider* t = EventTarget())
            engine::SafeInvoke(*t, "Moving", [&] { t->Moving.Raise(*this); });
        else
            o.OnNCMoving(*this);
    } else {
        // The first reported movement starts a move; there is no minimum distance.
        CurrentState = FingerState::FingerMove;
        if (ObserverCollider* t = EventTarget())
            engine::SafeInvoke(*t, "BeginMove", [&] { t->BeginMove.Raise(*this); });
        else
            o.OnNCBeginMove(*this);
    }
    if (MultiTouch) NotifyMultiTouch();
}

void ObserverTouch::EndTouch(std::int32_t systemTouchId, const engine::Vector3& pos) {
    SystemTouchId = systemTouchId;
    LastPos = pos;
    DragObserver& o = *Observer;
    // A muted finger of a multi-touch sends nothing at its end, not even a non-client event.
    if (DeliversEvents()) {
        // A finger that lifts without a MoveTouch call is still at FingerDown and gets its release
        // event alone. The flag is taken before handlers run.
        const bool moved = CurrentState == FingerState::FingerMove;
        if (ObserverCollider* t = LiveTarget()) {
            if (moved) engine::SafeInvoke(*t, "EndMove", [&] { t->EndMove.Raise(*this); });
            // An EndMove handler may have destroyed the target.
            if ((t = LiveTarget()))
                engine::SafeInvoke(*t, "TouchUp", [&] { t->TouchUp.Raise(*this); });
            else
                o.OnNCTouchUp(*this);
        } else {
            if (moved) o.OnNCEndMove(*this);
            o.OnNCTouchUp(*this);
        }
    }
    // Ended is set before the group hears of it, so its callback can recognise a lift through
    // ModifiedTouch, while Running stays true until that callback returns. MultiTouch is read
    // again here because a release handler may have ended the group.
    CurrentState = FingerState::Ended;
    if (MultiTouch) NotifyMultiTouch();
    Running = false;
}

}  // namespace courier
