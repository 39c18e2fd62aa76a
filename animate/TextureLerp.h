// Cross-fades a sprite's texture to another one: the sprite's renderer is switched to a two-texture
// material for the fade, and its own material comes back, showing the new texture, when it stops.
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

class TextureLerp final : public KeyFrameOf<TextureLerp, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    // `sharedMat` is the cross-fade material ("2D/Zbuf/UnlitAlphaMulti"); `speed` the fraction of
    // the fade per second.
    TextureLerp(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                std::shared_ptr<engine::Texture2D> destination, float speed);

    engine::Ref<engine::GameObject> Target;  // has a renderer
    std::shared_ptr<engine::Texture2D> Destination;
    std::shared_ptr<engine::Texture2D> Source;  // the sprite's texture, taken at Start
    float Speed = 0;

    // Swaps the cross-fade material in.
    void Start() override;
    // Puts the sprite's material back with Destination and the colour reached.
    void Stop() override;
    // Fades along a cosine ease; on arrival it runs Stop itself and finishes.
    bool Update() override;

    // Back to the texture it came from: Source and Destination swap, the fade goes on from where it is.
    void ReverseNow();
    // On to `destination` instead, from the mirrored point of the fade.
    void ReverseNow(std::shared_ptr<engine::Texture2D> destination);

private:
    engine::Renderer* renderer() const;

    std::shared_ptr<engine::Material> Material;      // the cross-fade material
    std::shared_ptr<engine::Material> SaveMaterial;  // the sprite's own, saved at Start
    float Elapsed = 0;
    float Alpha = 0;
    float StartAlpha = 0;
    float EndAlpha = 0;
    bool IsPlaying = false;
    engine::Color MatColor{0, 0, 0, 0};
};

}  // namespace courier
