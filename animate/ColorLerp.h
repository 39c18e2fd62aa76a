// Fades a material's main colour to an opaque goal colour at a fraction of the way per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/math/Color.h"

#include <memory>

namespace engine {
class Material;
}

namespace courier {

class ColorLerp final : public KeyFrameOf<ColorLerp, KeyFrameMatch::SameId> {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    ColorLerp(int id, std::shared_ptr<engine::Material> target, const engine::Color& destination, float speed)
        : KeyFrameOf(id), Target(std::move(target)), Destination(destination), Speed(speed) {}

    std::shared_ptr<engine::Material> Target;
    engine::Color Destination;  // its alpha becomes 1 at Start, whatever was given
    float Speed = 0;            // fraction of the way per second

    void Start() override;
    void Stop() override {}
    bool Update() override;

private:
    float Elapsed = 0;
    bool IsPlaying = false;
    engine::Color StartColor;
};

}  // namespace courier
