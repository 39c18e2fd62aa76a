// The font's glyphs rendered once with SDL2_ttf into one GL texture; hands the metrics to Font.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/gl/GL.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Font;
}

namespace engine::gl {

// Uploads RGBA8 rows (or, with `channels` 1, R8) to the bound 2D texture with a full chain of
// box-filtered mipmap levels.
void UploadWithMipmaps(int width, int height, std::vector<std::uint8_t> pixels, int channels = 4);

class FontAtlas {
public:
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
    struct Entry {
        char32_t cp;
        Vector2 uvMin, uvMax;
    };
    std::vector<Entry> entries_;  // sorted by code point
    Entry fallback_{};
    GLuint texture_ = 0;
    long long bytes_ = 0;
};

}  // namespace engine::gl
