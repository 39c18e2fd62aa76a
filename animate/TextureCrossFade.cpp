// The texture cross-fade.
#include "animate/TextureCrossFade.h"

#include "animate/AnimateInterpolations.h"
#include "animate/AnimateTime.h"
#include "animate/CrossFadeShaders.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <string>
#include <typeinfo>

namespace courier {

// Runs a texture cross-fade by lending the sprite's renderer a second material that blends two
// textures. Start saves the sprite's own material and fills the cross-fade one, Update moves the
// eased alpha into the tint, and Stop writes the result into the saved material and hands it back.
// SaveMaterial links these steps: while it is null, Update and Stop do nothing. The subclasses
// supply the colours through StartColors and Tint.
TextureCrossFade::TextureCrossFade(const char* kind, int id, engine::GameObject* target,
                                   std::shared_ptr<engine::Material> sharedMat,
                                   std::shared_ptr<engine::Texture2D> destination, float speed)
    : KeyFrameWithId(id),
      Target(target),
      Destination(std::move(destination)),
      Speed(speed),
      Material(std::move(sharedMat)),
      kind_(kind) {}

// Looked up afresh at every use, so a target that has gone or has no renderer gives null here
// instead of a stale pointer.
engine::Renderer* TextureCrossFade::renderer() const {
    engine::GameObject* go = Target.get();
    return go ? go->GetComponent<engine::Renderer>() : nullptr;
}

void TextureCrossFade::Start() {
    engine::Renderer* r = renderer();
    if (!r || !r->sharedMaterial() || !Material) {
        engine::Log::Warning(std::string(kind_) +
                             ": needs a target with a renderer and material, and a cross-fade material");
        IsPlaying = false;
        // Clearing it makes a later Update or Stop return at once, even if an earlier fade had
        // saved a material.
        SaveMaterial.reset();
        return;
    }
    r->sharedMaterial()->SetShader(CrossFadeShaders::multi());
    // The cross-fade material leaves an earlier fade with the plain shader; it must blend again.
    Material->SetShader(CrossFadeShaders::multi());
    EndAlpha = 1;
    Elapsed = 0;
    IsPlaying = true;
    // Must be read before SetSharedMaterial below, or the cross-fade material would be saved as
    // the sprite's own.
    SaveMaterial = r->sharedMaterial();
    // Source becomes null when the main texture is not a Texture2D.
    Source = std::dynamic_pointer_cast<engine::Texture2D>(SaveMaterial->GetTexture("_MainTex"));
    const engine::Color c = SaveMaterial->color();
    // Set before StartColors, which reads it in both kinds. A sprite alpha of 0.25 gives 0.25, an
    // opaque sprite gives -0.5.
    StartAlpha = 0.5f - c.a;
    StartColors(c);
    Material->SetTexture("_MainTex", Source);
    Material->SetTexture("_SubTex", Destination);
    r->SetSharedMaterial(Material);
}

bool TextureCrossFade::Update() {
    if (!SaveMaterial) return false;  // Start found nothing to fade
    if (!Target) {                    // the sprite is gone: give its material back as it stands
        Stop();
        return false;
    }
    Elapsed += AnimateTime::delta() * Speed;
    Alpha = AnimateInterpolations::Coserp(StartAlpha, EndAlpha, Elapsed);
    // The ease is cut off within 0.005 of the end and snapped to it, so the sprite keeps an alpha
    // of exactly 1.
    if (std::fabs(Alpha - EndAlpha) < MinArrivalDistance) {
        IsPlaying = false;
        Alpha = EndAlpha;
    }
    // Tint returns a reference, so this changes the subclass's stored colour, which Stop later
    // writes to the sprite's material.
    Tint().a = Alpha;
    Material->SetColor("_SubColor", Tint());
    if (IsPlaying) return true;
    Stop();
    return false;
}

// Called in mid-fade, it shows Destination at once, with the alpha of the last Update. Without a
// renderer it still updates the saved material.
void TextureCrossFade::Stop() {
    if (!SaveMaterial) return;
    SaveMaterial->SetTexture("_MainTex", Destination);
    SaveMaterial->SetColor("_Color", Tint());
    if (engine::Renderer* r = renderer()) {
        if (r->sharedMaterial()) r->sharedMaterial()->SetShader(CrossFadeShaders::coloring());
        r->SetSharedMaterial(SaveMaterial);
    }
}

// The type test comes first because the cast is valid only after it. Source is compared by
// pointer, so two fades of one kind that have not started, both with a null Source, are equal.
bool TextureCrossFade::IsEqual(const IAnimateKeyFrame& obj) const {
    // The kinds are final, so the same dynamic type is the same kind.
    return typeid(obj) == typeid(*this) && static_cast<const TextureCrossFade&>(obj).Source == Source;
}

// Needs a Start before it, since that is what fills Source. Elapsed and the colours stay
// untouched.
void TextureCrossFade::ReverseNow() {
    std::swap(Destination, Source);
    if (Material) {
        Material->SetTexture("_MainTex", Source);
        Material->SetTexture("_SubTex", Destination);
    }
}

void TextureCrossFade::ReverseNow(std::shared_ptr<engine::Texture2D> destination) {
    if (!destination) {
        ReverseNow();
        return;
    }
    Destination = std::move(destination);
    // Mirrors the progress: 0.3 becomes 0.7. Source stays, and the next Update works Alpha out
    // again from Elapsed.
    Elapsed = 1 - Elapsed;
    Alpha = 1 - Alpha;
    if (Material) {
        Material->SetTexture("_MainTex", Source);
        Material->SetTexture("_SubTex", Destination);
    }
}

}  // namespace courier
