// Asset names, from the asset root (a folder or an archive).
#include "engine/render/AssetPath.h"

#include "engine/io/Assets.h"

namespace engine {

std::string AssetPath(std::string_view relative) { return Assets::Path(relative); }

}  // namespace engine
