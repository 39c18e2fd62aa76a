// The lookup is quiet when a scene has no sound player: its own sources then sound as before.
#include "effects/NamedSound.h"

#include "effects/MicroSoundSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace courier {

bool NamedSound::Play(std::string_view clipName, engine::AudioSource* fallback) {
    MicroSoundSystem* player = engine::FindObjectOfType<MicroSoundSystem>() ? MicroSoundSystem::Instance() : nullptr;
    if (player && player->Play(clipName)) return true;
    if (fallback) fallback->Play();
    return false;
}

}  // namespace courier
