// Font metrics: an estimate until the real font is loaded.
#include "engine/render/Font.h"

#include <algorithm>

namespace engine {

Font::Font() { ResetToEstimate(); }

Font& Font::Default() { return Get(FontFace::Body); }

Font& Font::Get(FontFace face) {
    // Both faces are created on the first call, each with its own metrics and generation.
    static Font faces[2];
    return faces[face == FontFace::Display ? 1 : 0];
}

void Font::ResetToEstimate() {
    // At 48 pixels this gives an ascent of 36.48, a descent of -11.52 and a line skip of 55.68.
    const float px = basePixelSize;
    ascent_ = 0.76f * px;
    descent_ = -0.24f * px;
    lineSkip_ = 1.16f * px;
    estimate_ = GlyphMetrics{0.6f * px, 0.05f * px, 0.55f * px, 0.0f, 0.72f * px};
    glyphs_.clear();
    loaded_ = false;
    ++generation_;
}

void Font::SetMetrics(float ascent, float descent, float lineSkip,
                      std::vector<std::pair<char32_t, GlyphMetrics>> glyphs) {
    ascent_ = ascent;
    descent_ = descent;
    lineSkip_ = lineSkip;
    glyphs_ = std::move(glyphs);
    // Glyph() finds entries by binary search, so the list must be sorted whatever order the caller
    // used.
    std::sort(glyphs_.begin(), glyphs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto q = std::lower_bound(glyphs_.begin(), glyphs_.end(), U'?', [](const auto& g, char32_t c) { return g.first < c; });
    // If the font has no '?', the earlier estimate stays as the fallback.
    if (q != glyphs_.end() && q->first == U'?') estimate_ = q->second;
    loaded_ = true;
    ++generation_;
}

const GlyphMetrics& Font::Glyph(char32_t c) const {
    if (!loaded_) {
        static const GlyphMetrics space{0.6f * basePixelSize, 0, 0, 0, 0};
        // A space advances the pen but has an empty box.
        return c == U' ' ? space : estimate_;
    }
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c, [](const auto& g, char32_t v) { return g.first < v; });
    // The reference may point into glyphs_, so it must not be kept across SetMetrics or
    // ResetToEstimate.
    return it != glyphs_.end() && it->first == c ? it->second : estimate_;
}

void Font::DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 for a byte that
        // cannot start a sequence.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so what follows is decoded afresh: C3 followed by 'A'
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
}

}  // namespace engine
