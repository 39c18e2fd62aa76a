// A group of finger records that one owner follows together, and its callback types.
#pragma once

#include "engine/core/Event.h"

#include <any>
#include <array>
#include <cstdint>

namespace courier {

class DragObserver;
class ObserverMultiTouch;
class ObserverTouch;

using MultiTouchDelegate = engine::Delegate<ObserverMultiTouch&>;
using MultiTouchDispatchDelegate = engine::Delegate<>;

class ObserverMultiTouch {
public:
    // Size of the tracker's two pools.
    static constexpr std::int32_t MaxTouchCount = 8;

    ObserverMultiTouch(std::int32_t multiTouchId, DragObserver* observer)
        : MultiTouchId(multiTouchId), Observer(observer) {}
    ObserverMultiTouch(const ObserverMultiTouch&) = delete;
    ObserverMultiTouch& operator=(const ObserverMultiTouch&) = delete;

    bool Running = false;
    bool Start = false;                 // only during the callback made when a member lands
    std::int32_t ModifiedTouchIdx = 0;  // TouchId of the member whose change made this callback
    std::int32_t TouchCount = 0;
    const std::int32_t MultiTouchId;
    std::array<ObserverTouch*, MaxTouchCount> Touches{};  // members in the first TouchCount slots
    std::any UserData;
    MultiTouchDelegate TouchDelegate;
    DragObserver* const Observer;

    // The tracker's record at ModifiedTouchIdx.
    ObserverTouch& ModifiedTouch() const;

    void CreateMultiTouch() { Running = true; }
    void BeginMultiTouch(std::int32_t touchId);
    void MultiTouch(std::int32_t touchId);
    void EndMultiTouch();

private:
    void Notify();
};

}  // namespace courier
