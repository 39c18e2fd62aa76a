// Finds files under assets/ for the installed game, the build tree and tests.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The path of assets/<relative>: under $COURIER_ASSETS if set, else the first assets/ folder found
// next to the executable or up to three folders above it, else the source tree's. The path is
// returned even when the file is missing, so the caller's error names it.
std::string AssetPath(std::string_view relative);

}  // namespace engine
