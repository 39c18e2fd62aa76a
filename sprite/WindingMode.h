// The triangle order currently on a sprite's quad; indexes Animation2D::Faces.
#pragma once

#include <cstdint>

namespace courier {

enum class WindingMode : std::int32_t { CCW = 0, CW = 1 };

}  // namespace courier
