// The engine sound's fades.
#include "game/EngineSoundFade.h"

#include "animate/Animate.h"
#include "animate/InvokeDelagate.h"
#include "animate/MusicFade.h"
#include "engine/core/GameObject.h"

#include <memory>

namespace courier {

// Runs two fades that cancel each other by id on one AudioSource. Awake takes the volume that
// FadeIn climbs to and Silenced puts back, so it has to run before either.
void EngineSoundFade::Awake() {
    if (!source) source = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* au = source.get()) fullVolume = au->volume;
}

void EngineSoundFade::FadeOut() {
    engine::AudioSource* au = source.get();
    if (!au) return;
    Animate* director = Animate::Instance();
    if (!director || !au->isPlaying()) {
        au->Stop();
        return;
    }
    director->Stop(kFadeInId);
    // The steps run in order, so Silenced stops the source only once the fade has reached 0.
    director->PlaySequence(kFadeOutId,
                           {std::make_shared<MusicFade>(kFadeOutId, au, 0.0f, kSpeed),
                            std::make_shared<InvokeDelagate>(
                                kFadeOutId, AnimateInvokeHandler::Bind<&EngineSoundFade::Silenced>(this))});
}

void EngineSoundFade::FadeIn() {
    engine::AudioSource* au = source.get();
    if (!au) return;
    Animate* director = Animate::Instance();
    if (!director) {
        au->volume = fullVolume;
        au->Play();
        return;
    }
    // A fade-out still under way is taken over where it stands; its stop never comes.
    const bool fadingOut = director->IsPlaying(kFadeOutId);
    director->Stop(kFadeOutId);
    // A fade-out caught at volume 0.4 rises from 0.4; otherwise the source restarts from 0.
    if (!fadingOut || !au->isPlaying()) {
        au->volume = 0.0f;
        au->Play();
    }
    director->AudioFade(kFadeInId, au, fullVolume, kSpeed);
}

void EngineSoundFade::Silenced(int, const std::any&) {
    if (engine::AudioSource* au = source.get()) {
        // Stopped before the volume returns, or the engine would be heard at full for a moment.
        au->Stop();
        au->volume = fullVolume;
    }
}

}  // namespace courier
