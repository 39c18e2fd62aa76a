// A component that plays clips through the audio back end.
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Drives one lasting voice for the source's own clip and a list of pooled voices for its
// one-shots. Each source registers with Audio for its whole life, so Audio::Update can refresh its
// voices every frame through SyncVoices. Starting a sound needs an active, enabled source;
// stopping and pausing don't.
AudioSource::AudioSource() { Audio::Register(this); }

// The voice and one-shot list stay at their defaults, or two sources would control, and later
// destroy, the same voice.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake),
      mute(o.mute) {
    Audio::Register(this);
}

AudioSource::~AudioSource() {
    Audio::Unregister(this);
    AudioBackend& b = Audio::backend();
    // One-shot voices belong to the back end's shared pool, so they are only stopped; the source's
    // own voice is destroyed.
    for (const OneShot& s : oneShots_) b.Stop(s.voice);
    if (voice_) b.DestroyVoice(voice_);
}

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Can not ") + what + " a disabled audio source on \"" + gameObject().name() + "\"");
    return false;
}

float AudioSource::Gain(float scale) const {
    if (mute) return 0.0f;
    // Only the volume is capped here: volume 0.5 at scale 3 gives 1.5.
    return AudioBackend::ClampGain(volume) * std::max(scale, 0.0f);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    AudioBackend& b = Audio::backend();
    // Made on the first Play and reused by later ones.
    if (!voice_) voice_ = b.CreateVoice();
    if (!voice_) return;  // the back end has logged that it ran out
    // The clip and settings go in before Play, so the sound starts right instead of waiting for
    // the next SyncVoices.
    b.SetClip(voice_, clip);
    b.SetGain(voice_, Gain(1.0f));
    b.SetPitch(voice_, pitch);
    b.SetLoop(voice_, loop);
    b.Play(voice_);
}

void AudioSource::Stop() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.Stop(voice_);
    for (const OneShot& s : oneShots_) b.Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.Pause(voice_);
    // Paused one-shots stay listed, since the pruning elsewhere also checks IsPaused; UnPause can
    // therefore still find them.
    for (const OneShot& s : oneShots_) b.Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioBackend& b = Audio::backend();
    if (voice_) b.Resume(voice_);
    for (const OneShot& s : oneShots_) b.Resume(s.voice);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("play a one-shot on")) return;
    if (!oneShot) {
        Log::Warning("AudioSource on \"" + gameObject().name() + "\" was given no clip for a one-shot");
        return;
    }
    AudioBackend& b = Audio::backend();
    // Forget one-shots that ended or were stolen, so the list stays as short as the pool.
    std::erase_if(oneShots_, [&b](const OneShot& s) { return !b.IsPlaying(s.voice) && !b.IsPaused(s.voice); });
    const VoiceId id = b.PlayOneShot(std::move(oneShot), Gain(volumeScale), pitch);
    // The scale is kept so SyncVoices can work out the gain again when the volume or mute changes
    // mid-sound.
    if (id) oneShots_.push_back(OneShot{id, volumeScale});
}

bool AudioSource::isPlaying() const {
    const AudioBackend& b = Audio::backend();
    if (voice_ && b.IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&b](const OneShot& s) { return b.IsPlaying(s.voice); });
}

void AudioSource::OnEnable() {
    // Checking the clip here avoids Play's warning for sources used only for one-shots.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SyncVoices(AudioBackend& b) {
    if (voice_) {
        b.SetGain(voice_, Gain(1.0f));
        b.SetPitch(voice_, pitch);
        b.SetLoop(voice_, loop);
    }
    // Pruned first, so settings go only to one-shots still sounding or paused.
    std::erase_if(oneShots_, [&b](const OneShot& s) { return !b.IsPlaying(s.voice) && !b.IsPaused(s.voice); });
    for (const OneShot& s : oneShots_) {
        b.SetGain(s.voice, Gain(s.volumeScale));
        b.SetPitch(s.voice, pitch);
    }
}

void AudioSource::DropVoices() {
    // Only forgets the ids, without calling the back end; the next Play creates a new voice.
    voice_ = 0;
    oneShots_.clear();
}

}  // namespace engine
