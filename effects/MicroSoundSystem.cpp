// Clip registration and playing by name.
#include "effects/MicroSoundSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace courier {

// Keeps clips in a map by name and starts a requested one on an idle source of the pool. Instance
// and Start both set the shared instance and run Initialize, which fills the map from AudioClips.
// Play needs a free source and a registered name, and starts nothing if either is missing.
MicroSoundSystem* MicroSoundSystem::Instance() {
    if (!instance) {
        if (MicroSoundSystem* found = engine::FindObjectOfType<MicroSoundSystem>()) {
            instance = engine::Ref<MicroSoundSystem>(found);
            found->Initialize();
        } else {
            engine::Log::Info(
                "Could not locate an MicroSoundSystem object. You have to have exactly one MicroSoundSystem in the "
                "scene.");
        }
    }
    return instance.get();
}

void MicroSoundSystem::Start() {
    instance = engine::Ref<MicroSoundSystem>(this);
    Initialize();
}

void MicroSoundSystem::Initialize() {
    engine::Log::Debug("INITIALIZATION");
    AddClips(AudioClips);
}

void MicroSoundSystem::AddClips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        if (!clip) continue;
        engine::Log::Debug("Adding " + clip->name());
        // Initialize can run from Instance and again from Start; names already present are left as
        // they are.
        Clips.try_emplace(clip->name(), clip);
    }
}

engine::AudioSource* MicroSoundSystem::GetAudioSource() const {
    // A switched-off source can't play: it is passed over, or Play would report a sound never heard.
    for (const auto& s : AudioSources)
        if (s && s->isActiveAndEnabled() && !s->isPlaying()) return s.get();
    return nullptr;
}

bool MicroSoundSystem::Play(std::string_view clipName) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) return false;
    const auto it = Clips.find(clipName);
    if (it == Clips.end()) return false;
    // While the one-shot sounds, this source counts as playing, so an overlapping call takes the
    // next one; with two sources a third call returns false.
    source->PlayOneShot(it->second);
    return true;
}

}  // namespace courier
