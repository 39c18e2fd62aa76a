// Reads stored animation assets (assets/sprites/*.json) and checks every field before a player sees it.
#pragma once

#include "sprite/AnimationAsset.h"

#include <memory>
#include <string>
#include <string_view>

namespace courier {

class AnimationAssetLoader {
public:
    // assets/<relative> through the asset path, e.g. "sprites/finish-flag.json". Files already loaded
    // and still in use are shared. Null, with one log line naming the file and the field, when the
    // file is missing, truncated or malformed, a frame names a material the asset lacks, an event has
    // no frames, or a sheet can't be read.
    static std::shared_ptr<const AnimationAsset> Load(std::string_view relative);
    // The same for a file path.
    static std::shared_ptr<const AnimationAsset> LoadFile(const std::string& path);
    // Parses the text of a stored asset; sheets are read from `folder`. On failure `error` holds
    // "FIELD: what is wrong" and the result is null.
    static std::shared_ptr<AnimationAsset> Parse(const std::string& text, const std::string& folder, std::string& error);

    // Forgets the shared files (tests).
    static void ClearCache();
};

}  // namespace courier
