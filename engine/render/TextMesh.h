// Text drawn in the world (or in front of an interface camera) from the font's glyph atlas.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class TextAlignment { Left, Center, Right };

// One glyph's quad in the text's local space (world units before the object's transform).
struct GlyphQuad {
    Vector2 min;
    Vector2 max;
    char32_t codePoint;
};

class TextMesh : public Renderer {
public:
    TextMesh() = default;
    explicit TextMesh(std::string t) : text(std::move(t)) {}
    TextMesh(const TextMesh&) = default;

    std::string text;                 // UTF-8; '\n' starts a new line
    Color color{1, 1, 1, 1};          // times the material's "_Color" when a material is set
    float characterSize = 1.0f;       // world scale of the glyphs
    int fontSize = 0;                 // 0 means 13; one em is characterSize * fontSize / 10 world units
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;
    FontFace face = FontFace::Body;

    // World units of one em.
    float emSize() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 13) * 0.1f; }
    // The glyph quads in local space, cached until a field or the font changes.
    const std::vector<GlyphQuad>& Layout() const;
    // The text block in local space (z = 0).
    Bounds localBounds() const;
    Bounds bounds() const override;

    const char* typeName() const override { return "TextMesh"; }

private:
    void Refresh() const;
    mutable std::vector<GlyphQuad> quads_;
    mutable Bounds localBounds_;
    mutable std::string cachedText_;
    mutable float cachedEm_ = -1, cachedSpacing_ = 0;
    mutable TextAnchor cachedAnchor_ = TextAnchor::UpperLeft;
    mutable TextAlignment cachedAlignment_ = TextAlignment::Left;
    mutable std::uint64_t cachedFont_ = 0;
    mutable FontFace cachedFace_ = FontFace::Body;
};

// Lays out text at `pixelsPerEm` scale, y up, with the anchor at the origin. Used by TextMesh (world
// units) and the GUI's labels (pixels). Returns the block's size.
Vector2 LayoutText(const std::string& text, float unitsPerEm, TextAnchor anchor, TextAlignment alignment,
                   float lineSpacing, std::vector<GlyphQuad>& out, const Font& font = Font::Default());

}  // namespace engine
