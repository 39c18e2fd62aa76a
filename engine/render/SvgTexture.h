// Interface art: SVG files under assets/ rasterised into textures at the size they are shown at.
#pragma once

#include "engine/render/Texture2D.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SvgTexture {
public:
    // assets/<relative> drawn at width x height pixels (the drawing is stretched to fill them).
    // The same file at the same size comes from a cache. Null, with one log line per file, when
    // it can't be read or drawn, or in a build without SDL_image.
    static std::shared_ptr<Texture2D> Load(std::string_view relative, int width, int height);
    // Forgets every cached texture (tests; a new screen size keeps the old ones until then).
    static void ClearCache();
};

}  // namespace engine
