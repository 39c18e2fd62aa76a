// Interface art drawn as SVG, rasterised into textures at the pixel size the screen needs.
#pragma once

#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

class SvgTexture {
public:
    // The SVG file scaled to fit width x height pixels (its aspect kept, centred, the rest
    // transparent). Textures are kept by (path, size), so a scene load finds the ones it made before.
    // A missing or unreadable file gives a flat transparent texture of that size and one log line
    // naming it; so does a build without SDL2_image (COURIER_WINDOW=OFF).
    static std::shared_ptr<Texture2D> Load(const std::string& path, int width, int height);
    // The same from SVG text (tests, generated art); not cached. `source` names it in the log.
    static std::shared_ptr<Texture2D> FromText(const std::string& svg, int width, int height, const std::string& source);
    // Whether this build rasterises SVG (else every texture is the flat fallback).
    static bool available();
    // Forgets the kept textures (tests).
    static void ClearCache();
    static int cachedCount();
};

}  // namespace engine
