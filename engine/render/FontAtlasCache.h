// A font's glyph atlas kept in the save folder, so that a start after the first reads it instead of
// drawing every glyph again. The file is checked when read (magic, version, key, length, checksum,
// every size and count) and written whole under another name, then renamed over the old one, so a
// crash mid-write never leaves a bad atlas behind.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An atlas as the GL back end uploads it: no GL, no SDL.
struct FontAtlasData {
    struct Entry {
        char32_t cp = 0;
        Vector2 uvMin{0.0f}, uvMax{0.0f};
    };
    int width = 0, height = 0;  // texels of the full-size level
    // Coverage, one byte a texel, top row first: the mip chain from the full size down to 1x1.
    std::vector<std::vector<std::uint8_t>> levels;
    std::vector<Entry> entries;  // sorted by code point
    Entry fallback{};
    float ascent = 0, descent = 0, lineSkip = 0;
    std::vector<std::pair<char32_t, GlyphMetrics>> metrics;
};

class FontAtlasCache {
public:
    // What an atlas is made from: the font file's bytes, the pixel size, the atlas width and the
    // glyphs asked for. A changed font or size gives another key, and its cached atlas is stale.
    static std::uint64_t Key(std::string_view fontBytes, int pixelSize, int atlasWidth,
                             const std::vector<char32_t>& codePoints);

    static std::string Encode(const FontAtlasData& atlas, std::uint64_t key);
    // False, with why in a few words, unless `bytes` are a whole, undamaged atlas made for `key`.
    // `stale` is set when the file is sound but made for another key (the font or size changed).
    static bool Decode(std::string_view bytes, std::uint64_t key, FontAtlasData& out, std::string& why,
                       bool& stale);

    // Where the atlas of `fontPath` ("fonts/DejaVuSans.ttf") is kept in `folder`.
    static std::string PathFor(const std::string& folder, const std::string& fontPath);
    // Reads and checks the file (bounded; a link is not followed). False with why, and `missing`
    // when there is no file at all (the first start: nothing to say).
    static bool Load(const std::string& path, std::uint64_t key, FontAtlasData& out, std::string& why,
                     bool& missing, bool& stale);
    // Writes the atlas: a temporary file beside it, then renamed over it. "" or the reason it failed.
    static std::string Store(const std::string& path, const FontAtlasData& atlas, std::uint64_t key);
};

}  // namespace engine
