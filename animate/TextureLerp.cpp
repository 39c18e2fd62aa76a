// The texture cross-fade.
#include "animate/TextureLerp.h"

#include "animate/AnimateInterpolations.h"
#include "animate/AnimateTime.h"
#include "animate/CrossFadeShaders.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace courier {

TextureLerp::TextureLerp(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                         std::shared_ptr<engine::Texture2D> destination, float speed)
    : KeyFrameOf(id), Target(target), Destination(std::move(destination)), Speed(speed), Material(std::move(sharedMat)) {}

engine::Renderer* TextureLerp::renderer() const {
    engine::GameObject* go = Target.get();
    return go ? go->GetComponent<engine::Renderer>() : nullptr;
}

void TextureLerp::Start() {
    engine::Renderer* r = renderer();
    if (!r || !r->sharedMaterial() || !Material) {
        engine::Log::Warning("TextureLerp: needs a target with a renderer and material, and a cross-fade material");
        IsPlaying = false;
        SaveMaterial.reset();
        return;
    }
    r->sharedMaterial()->SetShader(CrossFadeShaders::multi());
    // The cross-fade material leaves an earlier fade with the plain shader; it must blend again.
    Material->SetShader(CrossFadeShaders::multi());
    EndAlpha = 1;
    Elapsed = 0;
    IsPlaying = true;
    SaveMaterial = r->sharedMaterial();
    Source = std::dynamic_pointer_cast<engine::Texture2D>(SaveMaterial->GetTexture("_MainTex"));
    const engine::Color c = SaveMaterial->color();
    MatColor = engine::Color(c.r, c.g, c.b, MatColor.a);
    StartAlpha = 0.5f - c.a;
    Material->SetColor("_Color", engine::Color(c.r, c.g, c.b, 1 - StartAlpha));
    MatColor.a = StartAlpha;
    Material->SetColor("_SubColor", MatColor);
    Material->SetTexture("_MainTex", Source);
    Material->SetTexture("_SubTex", Destination);
    r->SetSharedMaterial(Material);
}

bool TextureLerp::Update() {
    if (!SaveMaterial) return false;  // Start found nothing to fade
    if (!Target) {                    // the sprite is gone: give its material back as it stands
        Stop();
        return false;
    }
    Elapsed += AnimateTime::delta() * Speed;
    Alpha = AnimateInterpolations::Coserp(StartAlpha, EndAlpha, Elapsed);
    if (std::fabs(Alpha - EndAlpha) < MinArrivalDistance) {
        IsPlaying = false;
        Alpha = EndAlpha;
    }
    MatColor.a = Alpha;
    Material->SetColor("_SubColor", MatColor);
    if (IsPlaying) return true;
    Stop();
    return false;
}

void TextureLerp::Stop() {
    if (!SaveMaterial) return;
    SaveMaterial->SetTexture("_MainTex", Destination);
    SaveMaterial->SetColor("_Color", MatColor);
    if (engine::Renderer* r = renderer()) {
        if (r->sharedMaterial()) r->sharedMaterial()->SetShader(CrossFadeShaders::coloring());
        r->SetSharedMaterial(SaveMaterial);
    }
}

void TextureLerp::ReverseNow() {
    std::swap(Destination, Source);
    if (Material) {
        Material->SetTexture("_MainTex", Source);
        Material->SetTexture("_SubTex", Destination);
    }
}

void TextureLerp::ReverseNow(std::shared_ptr<engine::Texture2D> destination) {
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
