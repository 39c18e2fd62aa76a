// Text layout into glyph quads and the text mesh's bounds.
#include "engine/render/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"

#include <algorithm>

namespace engine {

// Turns a string into positioned glyph quads and caches the result for each text mesh. LayoutText
// measures every line first, because alignment and anchor depend on the widest one, then walks the
// characters again to place them. TextMesh reaches it through Refresh, which Layout and
// localBounds both call before returning cached data.
Vector2 LayoutText(const std::string& text, float unitsPerEm, TextAnchor anchor, TextAlignment alignment,
                   float lineSpacing, std::vector<GlyphQuad>& out, const Font& font) {
    out.clear();
    const float k = unitsPerEm / static_cast<float>(Font::basePixelSize);
    // The scratch vectors keep their capacity between calls, and each thread has its own.
    static thread_local std::vector<char32_t> cps;
    Font::DecodeUtf8(text, cps);

    // Line widths first, for the alignment and the anchor.
    static thread_local std::vector<float> widths;
    widths.clear();
    float w = 0;
    for (char32_t c : cps) {
        if (c == U'\n') {
            widths.push_back(w);
            w = 0;
        } else if (c != U'\r') {
            w += font.Glyph(c).advance * k;
        }
    }
    // The last line has no newline to close it. This push also covers empty text, so `widths` is
    // never empty and the maximum below can be dereferenced.
    widths.push_back(w);
    const float blockW = *std::max_element(widths.begin(), widths.end());
    const float skip = font.lineSkip() * k * lineSpacing;
    // Three lines take one ascent-to-descent height plus two line skips.
    const float blockH = (font.ascent() - font.descent()) * k + skip * static_cast<float>(widths.size() - 1);

    // This relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
    // giving column 2 and row 1.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float ox = col == 0 ? 0.0f : col == 1 ? -blockW * 0.5f : -blockW;
    const float oy = row == 0 ? 0.0f : row == 1 ? blockH * 0.5f : blockH;

    std::size_t line = 0;
    // Shorter lines shift inside the block: with a block 10 wide, a centred line of 6 starts 2 in
    // from the block's left edge.
    auto lineStart = [&](std::size_t l) {
        const float lw = widths[l];
        return ox + (alignment == TextAlignment::Left ? 0.0f
                     : alignment == TextAlignment::Center ? (blockW - lw) * 0.5f
                                                          : blockW - lw);
    };
    float penX = lineStart(0);
    float baseline = oy - font.ascent() * k;
    for (char32_t c : cps) {
        if (c == U'\n') {
            ++line;
            penX = lineStart(line);
            baseline -= skip;
            continue;
        }
        if (c == U'\r') continue;
        const GlyphMetrics& g = font.Glyph(c);
        // Glyphs with an empty box, such as a space, add no quad but still advance the pen, so
        // `out` can hold fewer entries than the text has characters.
        if (g.maxX > g.minX && g.maxY > g.minY)
            out.push_back({{penX + g.minX * k, baseline + g.minY * k}, {penX + g.maxX * k, baseline + g.maxY * k}, c});
        penX += g.advance * k;
    }
    return {blockW, blockH};
}

void TextMesh::Refresh() const {
    const Font& font = Font::Get(face);
    const float em = emSize();
    // Every input that affects layout is compared here, so a new layout field needs its own cached
    // copy. Colour is absent because it moves no quads.
    if (cachedFont_ == font.generation() && cachedFace_ == face && cachedEm_ == em && cachedSpacing_ == lineSpacing &&
        cachedAnchor_ == anchor && cachedAlignment_ == alignment && cachedText_ == text)
        return;
    const Vector2 size = LayoutText(text, em, anchor, alignment, lineSpacing, quads_, font);
    // LayoutText returns only the size, so the block's edges are derived again and must match its
    // anchor arithmetic. MiddleCenter at 4 x 2 spans x -2 to 2 and y -1 to 1.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float x0 = col == 0 ? 0.0f : col == 1 ? -size.x * 0.5f : -size.x;
    const float y1 = row == 0 ? 0.0f : row == 1 ? size.y * 0.5f : size.y;
    localBounds_.SetMinMax(Vector3(x0, y1 - size.y, 0), Vector3(x0 + size.x, y1, 0));
    cachedFont_ = font.generation();
    cachedFace_ = face;
    cachedEm_ = em;
    cachedSpacing_ = lineSpacing;
    cachedAnchor_ = anchor;
    cachedAlignment_ = alignment;
    cachedText_ = text;
}

const std::vector<GlyphQuad>& TextMesh::Layout() const {
    Refresh();
    return quads_;
}

Bounds TextMesh::localBounds() const {
    Refresh();
    return localBounds_;
}

// The transform is applied on each call, so moving the object needs no new layout.
Bounds TextMesh::bounds() const { return localBounds().Transformed(transform().localToWorldMatrix()); }

}  // namespace engine
