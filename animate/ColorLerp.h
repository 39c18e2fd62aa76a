// Fades a material's main colour to an opaque goal colour at a fraction of the way per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/math/Color.h"

#include <memory>

namespace engine {
class Material;
}

namespace courier {

class ColorLerp final : public IAnimateKeyFrame {
public:
    static constexpr float MinArrivalDistance = 0.005f;

    ColorLerp(int id, std::shared_ptr<engine::Material> target, const engine::Color& destination, float speed)
        : Id(id), Target(std::move(target)), Destination(destination), Speed(speed) {}

    int Id = 0;
    std::shared_ptr<engine::Material> Target;
    engine::Color Destination;  // its alpha becomes 1 at Start, whatever was given
    float Speed = 0;            // fraction of the way per second

    void Start() override;
    void Stop() override {}
    bool Update() override;
    // Another ColorLerp with the same id.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    int GetId() const override { return Id; }

private:
    float Elapsed = 0;
    bool IsPlaying = false;
    engine::Color StartColor;
};

}  // namespace courier
