// The tinted texture cross-fade.
#include "animate/TextureLerpNoAlpha.h"

#include "animate/AnimateInterpolations.h"
#include "animate/AnimateTime.h"
#include "animate/CrossFadeShaders.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace courier {

// Fades a sprite to a new texture under a tint of its own, using a borrowed two-texture material.
// Start saves the sprite's material and loads both textures and colours, Update raises only the
// tint's alpha, and Stop leaves the new texture and the tint in the saved material. A null
// SaveMaterial means there is nothing to fade, which Update and Stop check first.
TextureLerpNoAlpha::TextureLerpNoAlpha(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                                       std::shared_ptr<engine::Texture2D> destination, float speed,
                                       const engine::Color& destinationCol)
    : KeyFrameOf(id),
      DestinationCol(destinationCol),
      Target(target),
      Destination(std::move(destination)),
      Speed(speed),
      Material(std::move(sharedMat)) {}

// Gives null both for a missing target and for one without a renderer, so callers need a single
// test.
engine::Renderer* TextureLerpNoAlpha::renderer() const {
    engine::GameObject* go = Target.get();
    return go ? go->GetComponent<engine::Renderer>() : nullptr;
}

void TextureLerpNoAlpha::Start() {
    engine::Renderer* r = renderer();
    if (!r || !r->sharedMaterial() || !Material) {
        engine::Log::Warning(
            "TextureLerpNoAlpha: needs a target with a renderer and material, and a cross-fade material");
        IsPlaying = false;
        // Drops the material of an earlier fade, so that Update and Stop cannot act on it after a
        // failed Start.
        SaveMaterial.reset();
        return;
    }
    r->sharedMaterial()->SetShader(CrossFadeShaders::multi());
    // The cross-fade material leaves an earlier fade with the plain shader; it must blend again.
    Material->SetShader(CrossFadeShaders::multi());
    // The alpha passed in with the tint is discarded: the new texture starts invisible and Update
    // drives the value from here on.
    DestinationCol.a = 0;
    Material->SetColor("_SubColor", DestinationCol);
    EndAlpha = 1;
    Elapsed = 0;
    IsPlaying = true;
    // Has to precede the SetSharedMaterial call at the end, while the renderer still holds the
    // sprite's own material.
    SaveMaterial = r->sharedMaterial();
    Source = std::dynamic_pointer_cast<engine::Texture2D>(SaveMaterial->GetTexture("_MainTex"));
    const engine::Color c = SaveMaterial->color();
    // For a sprite alpha of 0.25 this is 0.25, for 0.5 it is 0. The ease in Update runs from here
    // to EndAlpha.
    StartAlpha = 0.5f - c.a;
    MatColor = engine::Color(c.r, c.g, c.b, StartAlpha);
    Material->SetColor("_Color", engine::Color(c.r, c.g, c.b, StartAlpha));
    Material->SetColor("_SubColor", DestinationCol);
    Material->SetTexture("_MainTex", Source);
    Material->SetTexture("_SubTex", Destination);
    r->SetSharedMaterial(Material);
}

bool TextureLerpNoAlpha::Update() {
    if (!SaveMaterial) return false;  // Start found nothing to fade
    if (!Target) {                    // the sprite is gone: give its material back as it stands
        Stop();
        return false;
    }
    Elapsed += AnimateTime::delta() * Speed;
    Alpha = AnimateInterpolations::Coserp(StartAlpha, EndAlpha, Elapsed);
    // Snapping within MinArrivalDistance ends the fade: 0.996 counts as arrived and becomes 1.
    if (std::fabs(Alpha - EndAlpha) < MinArrivalDistance) {
        IsPlaying = false;
        Alpha = EndAlpha;
    }
    // Only the tint changes per frame; "_Color" keeps the value Start gave it.
    DestinationCol.a = Alpha;
    Material->SetColor("_SubColor", DestinationCol);
    if (IsPlaying) return true;
    Stop();
    return false;
}

// Update calls this on arrival and when the target is gone. In the second case only the saved
// material is written, as there is no renderer to give it to.
void TextureLerpNoAlpha::Stop() {
    if (!SaveMaterial) return;
    SaveMaterial->SetTexture("_MainTex", Destination);
    SaveMaterial->SetColor("_Color", DestinationCol);
    if (engine::Renderer* r = renderer()) {
        if (r->sharedMaterial()) r->sharedMaterial()->SetShader(CrossFadeShaders::coloring());
        r->SetSharedMaterial(SaveMaterial);
    }
}

// Exchanges the two textures but not the progress, so the tint's alpha carries on rising over the
// former Source.
void TextureLerpNoAlpha::ReverseNow() {
    std::swap(Destination, Source);
    if (Material) {
        Material->SetTexture("_MainTex", Source);
        Material->SetTexture("_SubTex", Destination);
    }
}

void TextureLerpNoAlpha::ReverseNow(std::shared_ptr<engine::Texture2D> destination) {
    if (!destination) {
        ReverseNow();
        return;
    }
    Destination = std::move(destination);
    Elapsed = 1 - Elapsed;
    Alpha = 1 - Alpha;
    if (Material) {
        Material->SetTexture("_MainTex", Source);
        Material->SetTexture("_SubTex", Destination);
    }
}

}  // namespace courier
