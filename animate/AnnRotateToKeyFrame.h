// Drives a value towards a goal for a sprite animation, approaching it: each frame the value covers
// the fraction (delta x Speed) of what remains; the sprite re-shows its current frame every update.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "sprite/Animation2D.h"

namespace courier {

class AnnRotateToKeyFrame final : public KeyFrameOf<AnnRotateToKeyFrame, KeyFrameMatch::SameSource> {
public:
    static constexpr float MinArrivalDistance = 0.05f;

    AnnRotateToKeyFrame(int id, Animation2D* src, float dst, float speed)
        : KeyFrameOf(id), Source(src), Destination(dst), Speed(speed) {}

    engine::Ref<Animation2D> Source;
    float Destination = 0;
    float Speed = 0;     // approach rate per second
    float StartPos = 0;  // where the driven value starts; set by the owner
    float Elapsed = 0;

    void Start() override;
    void Stop() override {}
    // Finishes once within MinArrivalDistance of Destination, which it then holds.
    bool Update() override;

    // The driven value, for an owner that applies it to the sprite.
    float current() const { return Current; }

private:
    float Current = 0;
};

}  // namespace courier
