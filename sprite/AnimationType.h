// Animation kinds of the sprite package; declared for stored data, taken by no operation.
#pragma once

#include <cstdint>

namespace courier {

enum class AnimationType : std::int32_t { Normal = 0, Atlas = 1 };

}  // namespace courier
