// Zooms an orthographic camera to a size: each frame it mixes from the current size with a factor
// that grows by Speed per second, so the zoom speeds up and lands by the time the factor reaches 1.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace courier {

class SizeCamOrtho final : public KeyFrameWithId {
public:
    static constexpr float MinArrivalDistance = 0.01f;

    // The engine's main camera, taken now.
    SizeCamOrtho(int id, float target, float speed);
    SizeCamOrtho(int id, engine::Camera* c, float target, float speed);

    engine::Ref<engine::Camera> Cam;
    float Speed = 0;   // factor growth per second
    float Target = 0;  // orthographic size, world units
    float Elapsed = 0;

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    bool Update() override;
    // Another SizeCamOrtho on the same camera.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
};

}  // namespace courier
