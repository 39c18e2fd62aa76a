// Cross-fades a sprite's texture to another one (TextureCrossFade); the sprite keeps its own colour,
// with the alpha the fade reached.
#pragma once

#include "animate/TextureCrossFade.h"

namespace courier {

class TextureLerp final : public TextureCrossFade {
public:
    // `sharedMat` is the cross-fade material ("2D/Zbuf/UnlitAlphaMulti"); `speed` the fraction of
    // the fade per second.
    TextureLerp(int id, engine::GameObject* target, std::shared_ptr<engine::Material> sharedMat,
                std::shared_ptr<engine::Texture2D> destination, float speed)
        : TextureCrossFade("TextureLerp", id, target, std::move(sharedMat), std::move(destination), speed) {}

private:
    void StartColors(const engine::Color& sprite) override;
    engine::Color& Tint() override { return MatColor; }
};

}  // namespace courier
