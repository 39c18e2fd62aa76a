// The font's glyphs rendered once with SDL2_ttf into one GL texture; hands the metrics to Font.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Font.h"
#include "engine/render/FontAtlasCache.h"
#include "engine/render/gl/GL.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Font;
}

namespace engine::gl {

// Uploads RGBA8 rows to the bound 2D texture with a full chain of box-filtered mipmap levels.
void UploadWithMipmaps(int width, int height, std::vector<std::uint8_t> pixels);

class FontAtlas {
    using Entry = FontAtlasData::Entry;

public:
    // The glyphs drawn into pixels with their metrics: everything but the GL upload.
    struct Prepared {
        bool ok = false;
        std::string error;
        // Lines for the log about the cached copy (damaged, stale, not written), said on the main thread.
        std::vector<std::string> warnings, notes;
        FontAtlasData atlas;
    };
    // No GL: safe on a worker thread while no other thread uses SDL2_ttf.
    static Prepared Rasterise(const std::string& path);
    // The cached atlas from `cacheFolder` when it is sound and made from this font at this size;
    // otherwise Rasterise, and the result cached there for the next start. No cache with "".
    static Prepared Prepare(const std::string& path, const std::string& cacheFolder);
    // Prepares these fonts on one worker thread (at start-up, while the window and the GL driver
    // load); Build takes a font's result from it, waiting if it is not done. Starts one worker
    // only; a later call just names the cache folder.
    static void PrepareInBackground(std::vector<std::string> paths, std::string cacheFolder);

    // Opens the font file, builds the atlas and hands its metrics to `metrics`; false (logged) when
    // the file or SDL2_ttf fails.
    bool Build(const std::string& path, Font& metrics);
    void Release();
    // The context is gone with the texture: forget it without deleting.
    void Abandon() { texture_ = 0; bytes_ = 0; }
    GLuint texture() const { return texture_; }
    long long bytes() const { return bytes_; }
    // Atlas coordinates of a glyph (u0, v0 at the glyph's bottom left); '?' for glyphs not in it.
    void UV(char32_t c, Vector2& uvMin, Vector2& uvMax) const;

private:
    std::vector<Entry> entries_;  // sorted by code point
    Entry fallback_{};
    GLuint texture_ = 0;
    long long bytes_ = 0;
};

}  // namespace engine::gl
