// Cross-fades a sprite's texture to another one tinted DestinationCol (TextureCrossFade): the fade
// drives the tint's alpha and the sprite's material keeps that tint afterwards.
#pragma once

#include "animate/TextureCrossFade.h"

namespace courier {

class TextureLerpNoAlpha final : public TextureCrossFade {
public:
    TextureLerpNoAlpha(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                       std::shared_ptr<engine::Texture2D> destination, float speed,
                       const engine::Color& destinationCol)
        : TextureCrossFade("TextureLerpNoAlpha", id, target, std::move(sharedMat), std::move(destination), speed),
          DestinationCol(destinationCol) {}

    engine::Color DestinationCol;

private:
    void StartColors(const engine::Color& sprite) override;
    engine::Color& Tint() override { return DestinationCol; }
};

}  // namespace courier
