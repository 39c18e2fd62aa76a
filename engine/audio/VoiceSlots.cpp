// Voice ids and the one-shot pool's choice of voice.
#include "engine/audio/VoiceSlots.h"

#include <cassert>

namespace engine {

// Hands out voice ids that hold a slot index in the low 32 bits and that slot's generation above
// them. Taking a slot raises its generation, so Find rejects ids given out for it earlier. Owned
// slots are appended after the pool and come back through freeOwned_.
VoiceSlots::VoiceSlots(int poolSize) : poolSize_(poolSize), slots_(static_cast<std::size_t>(poolSize)) {
    assert(poolSize > 0);
    for (Slot& s : slots_) s.live = true;  // pool slots always exist; only their generation moves
}

VoiceId VoiceSlots::AddOwned() {
    int index;
    if (!freeOwned_.empty()) {
        index = freeOwned_.back();
        freeOwned_.pop_back();
    } else {
        index = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // keeps every id non-zero after wrap-around
    s.live = true;
    return MakeId(index, s.generation);
}

void VoiceSlots::RemoveOwned(VoiceId voice) {
    const int index = Find(voice);
    // Find's -1 is below poolSize_ as well, so removing an id twice cannot put its index into
    // freeOwned_ twice.
    if (index < poolSize_) return;  // stale, or a pool slot, which is never removed
    slots_[static_cast<std::size_t>(index)].live = false;
    freeOwned_.push_back(index);
}

int VoiceSlots::Find(VoiceId voice) const {
    if (voice == 0) return -1;
    const int index = IndexOf(voice);
    if (index < 0 || index >= static_cast<int>(slots_.size())) return -1;
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    // Removal leaves the generation alone, so the live flag is what rejects an id until its slot
    // is reused.
    if (!s.live || s.generation != static_cast<std::uint32_t>(voice >> 32)) return -1;
    return index;
}

VoiceId VoiceSlots::TakePoolSlot(const std::function<bool(int)>& busy, int* index, bool* stolen) {
    int chosen = -1;
    for (int i = 0; i < poolSize_; ++i) {
        if (!busy(i)) {
            chosen = i;
            break;
        }
    }
    *stolen = chosen < 0;
    // With every slot busy and takenAt values 5, 3 and 9, slot 1 is chosen.
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < poolSize_; ++i)
            if (slots_[static_cast<std::size_t>(i)].takenAt < slots_[static_cast<std::size_t>(chosen)].takenAt)
                chosen = i;
    }
    Slot& s = slots_[static_cast<std::size_t>(chosen)];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.takenAt = nextTake_++;
    *index = chosen;
    return MakeId(chosen, s.generation);
}

}  // namespace engine
