// Callbacks of a multi-touch group.
#include "input/ObserverMultiTouch.h"

#include "input/DragObserver.h"

namespace courier {

// An index outside 0 to MaxTouchCount - 1 falls back to record 0, so both -1 and 8 give the first
// record.
ObserverTouch& ObserverMultiTouch::ModifiedTouch() const {
    const std::int32_t i = ModifiedTouchIdx >= 0 && ModifiedTouchIdx < MaxTouchCount ? ModifiedTouchIdx : 0;
    return Observer->Touches[static_cast<std::size_t>(i)];
}

void ObserverMultiTouch::Notify() {
    if (!TouchDelegate) return;
    // A copy: the callback may end the multi-touch, which clears TouchDelegate under it.
    const MultiTouchDelegate d = TouchDelegate;
    engine::SafeInvoke(*Observer, "TouchDelegate", [&] { d(*this); });
}

// Raising Start around Notify lets the callback tell a landing from the moves and lifts that come
// through MultiTouch.
void ObserverMultiTouch::BeginMultiTouch(std::int32_t touchId) {
    ModifiedTouchIdx = touchId;
    Start = true;
    Notify();
    Start = false;
}

void ObserverMultiTouch::MultiTouch(std::int32_t touchId) {
    ModifiedTouchIdx = touchId;
    Notify();
}

// Clearing the members' flag unmutes them, since DeliversEvents is true without it; TouchCount and
// the slots stay as they were.
void ObserverMultiTouch::EndMultiTouch() {
    TouchDelegate = MultiTouchDelegate();
    Running = false;
    for (std::int32_t k = 0; k < TouchCount && k < MaxTouchCount; ++k)
        if (ObserverTouch* t = Touches[static_cast<std::size_t>(k)]) t->MultiTouch = false;
}

}  // namespace courier
