// Glyph metrics of the game's font, shared by text meshes, GUI text and the glyph atlas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pixels at Font::basePixelSize, x to the right of the pen, y up from the baseline.
struct GlyphMetrics {
    float advance = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// The game's two typefaces: DejaVu Sans for small text, a rounded display face (Comfortaa Bold)
// for titles, buttons and the driving HUD.
enum class FontFace { Body = 0, Display = 1 };

class Font {
public:
    // The body font, which GUI labels and text meshes use unless they ask for the display face.
    // Until a back end loads the real file (Install with GL), the metrics are a fixed estimate, so
    // layout works the same with or without a window.
    static Font& Default();
    static Font& Get(FontFace face);

    static constexpr int basePixelSize = 48;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineSkip() const { return lineSkip_; }
    const GlyphMetrics& Glyph(char32_t c) const;
    // True once real metrics from the font file are in place.
    bool loaded() const { return loaded_; }
    // Grows each time the metrics change (layout caches compare it).
    std::uint64_t generation() const { return generation_; }

    // Called by the back end that opened the font file. Glyphs not given fall back to '?'.
    void SetMetrics(float ascent, float descent, float lineSkip, std::vector<std::pair<char32_t, GlyphMetrics>> glyphs);
    // Back to the estimate (tests; shutting the back end down).
    void ResetToEstimate();

    // The code points of UTF-8 text; invalid bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

private:
    Font();
    float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    std::vector<std::pair<char32_t, GlyphMetrics>> glyphs_;  // sorted by code point
    GlyphMetrics estimate_;
    bool loaded_ = false;
    std::uint64_t generation_ = 1;
};

}  // namespace engine
