// The body the two texture cross-fades share (TextureLerp, TextureLerpNoAlpha): the sprite's renderer
// is switched to a two-texture material for the fade, and its own material comes back, showing the
// new texture, when it stops. The kinds differ only in the colours they write around the eased alpha.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <memory>

namespace engine {
class Material;
class Renderer;
class Texture2D;
}  // namespace engine

namespace courier {

class TextureCrossFade : public KeyFrameWithId {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    engine::Ref<engine::GameObject> Target;  // has a renderer
    std::shared_ptr<engine::Texture2D> Destination;
    std::shared_ptr<engine::Texture2D> Source;  // the sprite's texture, taken at Start
    float Speed = 0;                            // the fraction of the fade per second

    // Swaps the cross-fade material in.
    void Start() override;
    // Puts the sprite's material back with Destination and the colour reached.
    void Stop() override;
    // Fades along a cosine ease; on arrival it runs Stop itself and finishes.
    bool Update() override;
    // Another cross-fade of the same kind from the same Source texture.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;

    // Back to the texture it came from: Source and Destination swap, the fade goes on from where it is.
    void ReverseNow();
    // On to `destination` instead, from the mirrored point of the fade.
    void ReverseNow(std::shared_ptr<engine::Texture2D> destination);

protected:
    // `kind` names it in the log; `sharedMat` is the cross-fade material ("2D/Zbuf/UnlitAlphaMulti").
    TextureCrossFade(const char* kind, int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                     std::shared_ptr<engine::Texture2D> destination, float speed);

    // At Start, from the sprite's colour: the cross-fade material's "_Color" and "_SubColor".
    virtual void StartColors(const engine::Color& sprite) = 0;
    // The colour whose alpha the fade drives ("_SubColor") and the sprite keeps when it stops.
    virtual engine::Color& Tint() = 0;

    std::shared_ptr<engine::Material> Material;  // the cross-fade material
    float StartAlpha = 0;
    engine::Color MatColor{0, 0, 0, 0};

private:
    engine::Renderer* renderer() const;

    const char* kind_;
    std::shared_ptr<engine::Material> SaveMaterial;  // the sprite's own, saved at Start
    float Elapsed = 0;
    float Alpha = 0;
    float EndAlpha = 0;
    bool IsPlaying = false;
};

}  // namespace courier
