// The plain and the tinted cross-fade's colours.
#include "animate/TextureLerp.h"

#include "animate/TextureLerpNoAlpha.h"
#include "engine/render/Material.h"

namespace courier {

// The sprite's colour over the old texture, and the same colour at the start alpha over the new.
void TextureLerp::StartColors(const engine::Color& c) {
    Material->SetColor("_Color", engine::Color(c.r, c.g, c.b, 1 - StartAlpha));
    MatColor = engine::Color(c.r, c.g, c.b, StartAlpha);
    Material->SetColor("_SubColor", MatColor);
}

// The sprite's colour at the start alpha over the old texture, the tint (alpha 0) over the new.
void TextureLerpNoAlpha::StartColors(const engine::Color& c) {
    MatColor = engine::Color(c.r, c.g, c.b, StartAlpha);
    Material->SetColor("_Color", engine::Color(c.r, c.g, c.b, StartAlpha));
    DestinationCol.a = 0;
    Material->SetColor("_SubColor", DestinationCol);
}

}  // namespace courier
