// The two game modes; their numeric values are the ones the progress keys and popups rely on.
#pragma once

namespace courier {

enum class GameMode { Adult = 0, Kids = 1 };

}  // namespace courier
