// Fades an audio source's volume to a level, the way SizeCamOrtho zooms: mixing from the current
// volume with a factor that grows by Speed per second.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace courier {

class MusicFade final : public KeyFrameWithId {
public:
    static constexpr float MinArrivalDistance = 0.01f;

    MusicFade(int id, engine::AudioSource* a, float target, float speed);

    engine::Ref<engine::AudioSource> Audio;
    float Speed = 0;
    float Target = 0;  // volume, 0-1
    float Elapsed = 0;

    void Start() override { Elapsed = 0; }
    void Stop() override {}
    bool Update() override;
    // Another MusicFade on the same audio source.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
};

}  // namespace courier
