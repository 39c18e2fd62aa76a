// The state of one finger record of the touch tracker.
#pragma once

#include <cstdint>

namespace courier {

enum class FingerState : std::int32_t {
    Disabled = -1,  // never entered
    Idle = 0,
    FingerDown = 1,
    Ended = 2,
    FingerMove = 3,
};

}  // namespace courier
