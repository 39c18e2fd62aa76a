// How an asset was imported; stored with the asset, read by nothing at run time.
#pragma once

#include <cstdint>

namespace courier {

enum class Animation2DImportSettings : std::int32_t { Simple = 0, UseLocalTransfromation = 1 };

}  // namespace courier
