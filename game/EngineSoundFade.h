// Fades a vehicle's engine sound out instead of cutting it (a level ends, the pause popup opens) and
// back in on continue, through the scene's director. Without a director it stops and plays at once.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <any>

namespace courier {

class EngineSoundFade : public engine::Component {
public:
    static constexpr int kFadeOutId = 7101;
    static constexpr int kFadeInId = 7102;
    static constexpr float kSpeed = 4.0f;  // fraction of the fade per second: about a quarter second

    engine::Ref<engine::AudioSource> source;  // the engine sound, on this object when not set
    float fullVolume = 1.0f;                  // the volume it plays at, taken when it wakes

    void Awake() override;

    // Fades to silence, then stops the source and gives it back its volume.
    void FadeOut();
    // Plays the source from silence (or from where a fade-out stands) and fades it up.
    void FadeIn();

    const char* typeName() const override { return "EngineSoundFade"; }

private:
    void Silenced(int id, const std::any& param);
};

}  // namespace courier
