// Clone modes of the sprite package; declared for stored data, taken by no operation.
#pragma once

#include <cstdint>

namespace courier {

enum class CloneMode : std::int32_t { Default = 0, TheSameMaterial = 1 };

}  // namespace courier
