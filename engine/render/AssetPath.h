// Names files under assets/ for the installed game, the build tree and tests.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The name of assets/<relative> under the asset root (engine/io/Assets.h: a folder or a zip
// archive), to read with Assets::Read. The name is returned even when nothing is there, so the
// caller's error names it.
std::string AssetPath(std::string_view relative);

}  // namespace engine
