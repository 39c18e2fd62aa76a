// Progress-bar flags of the sprite package; declared for stored data, taken by no operation.
#pragma once

#include <cstdint>

namespace courier {

enum class ProgressBarFlags : std::int32_t { Horizontal = 1, Vertical = 2, Increment = 4 };

}  // namespace courier
