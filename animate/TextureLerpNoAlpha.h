// Cross-fades a sprite's texture to another one tinted DestinationCol; like TextureLerp, but the
// fade drives the tint's alpha and the sprite's material keeps that tint afterwards.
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

class TextureLerpNoAlpha final : public KeyFrameOf<TextureLerpNoAlpha, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    TextureLerpNoAlpha(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                       std::shared_ptr<engine::Texture2D> destination, float speed,
                       const engine::Color& destinationCol);

    engine::Color DestinationCol;
    engine::Ref<engine::GameObject> Target;  // has a renderer
    std::shared_ptr<engine::Texture2D> Destination;
    std::shared_ptr<engine::Texture2D> Source;  // the sprite's texture, taken at Start
    float Speed = 0;

    void Start() override;
    void Stop() override;
    bool Update() override;

    void ReverseNow();
    void ReverseNow(std::shared_ptr<engine::Texture2D> destination);

private:
    engine::Renderer* renderer() const;

    std::shared_ptr<engine::Material> Material;
    std::shared_ptr<engine::Material> SaveMaterial;
    float Elapsed = 0;
    float Alpha = 0;
    float StartAlpha = 0;
    float EndAlpha = 0;
    bool IsPlaying = false;
    engine::Color MatColor{0, 0, 0, 0};
};

}  // namespace courier
