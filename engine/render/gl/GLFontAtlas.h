// The font's glyphs rendered once with SDL2_ttf into one GL texture; hands the metrics to Font.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Font.h"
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
    struct Entry {
        char32_t cp;
        Vector2 uvMin, uvMax;
    };

public:
    // The glyphs drawn into pixels with their metrics: everything but the GL upload.
    struct Prepared {
        bool ok = false;
        std::string error;
        int width = 0, height = 0;
        std::vector<std::vector<std::uint8_t>> levels;  // RGBA, the mip chain from the full size down
        std::vector<Entry> entries;                     // sorted by code point
        Entry fallback{};
        float ascent = 0, descent = 0, lineSkip = 0;
        std::vector<std::pair<char32_t, GlyphMetrics>> metrics;
    };
    // No GL: safe on a worker thread while no other thread uses SDL2_ttf.
    static Prepared Rasterise(const std::string& path);
    // Rasterises these fonts on one worker thread (at start-up, while the window and the GL driver
    // load); Build takes a font's result from it, waiting if it is not done. Idempotent.
    static void PrepareInBackground(std::vector<std::string> paths);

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
