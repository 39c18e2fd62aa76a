// Voice ids for a back end: owned slots that live until removed, and a fixed pool that one-shots cycle through.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class VoiceSlots {
public:
    // Slots 0..poolSize-1 are the one-shot pool; owned slots follow.
    explicit VoiceSlots(int poolSize);

    int poolSize() const { return poolSize_; }
    int slotCount() const { return static_cast<int>(slots_.size()); }

    // A new owned slot (a freed one is reused with a new generation). The caller sizes its per-slot data
    // to slotCount() afterwards.
    VoiceId AddOwned();
    void RemoveOwned(VoiceId voice);

    // The slot an id names, or -1 for 0, stale or removed ids.
    int Find(VoiceId voice) const;

    // Takes the first pool slot that busy() calls free, else the one taken longest ago, and gives it a new
    // generation so ids handed out before go stale. *stolen tells the caller to silence the slot first.
    VoiceId TakePoolSlot(const std::function<bool(int)>& busy, int* index, bool* stolen);

    static int IndexOf(VoiceId voice) { return static_cast<int>(voice & 0xffffffffu); }

private:
    struct Slot {
        std::uint32_t generation = 0;
        bool live = false;
        std::uint64_t takenAt = 0;  // pool slots: order in which one-shots started
    };
    static VoiceId MakeId(int index, std::uint32_t generation) {
        return (static_cast<VoiceId>(generation) << 32) | static_cast<std::uint32_t>(index);
    }

    int poolSize_;
    std::vector<Slot> slots_;
    std::vector<int> freeOwned_;
    std::uint64_t nextTake_ = 1;
};

}  // namespace engine
