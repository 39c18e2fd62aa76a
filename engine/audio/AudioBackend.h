// The interface every audio back end implements: voices owned by sources, a pool of one-shot voices, the listener.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

// Slot index in the low 32 bits, the slot's generation in the high 32; 0 never names a voice, and an id
// whose slot was reused since goes stale (every call on it is ignored, IsPlaying answers false).
using VoiceId = std::uint64_t;

class AudioBackend {
public:
    static constexpr int kOneShotVoices = 16;

    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;

    // A voice owned by one source, alive until destroyed. 0 when the back end has none left (logged).
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Changing the clip stops the voice.
    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;

    // These apply to owned voices and to one-shots alike.
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void Play(VoiceId voice) = 0;  // from the start; nothing without a clip
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;  // only a paused voice goes on
    // True only while the voice produces sound: not before Play, not once paused, stopped or ended.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;

    // Plays a clip once on a voice of the shared pool; when all are busy the one started longest ago is stolen.
    // 0 only for a missing or empty clip.
    virtual VoiceId PlayOneShot(std::shared_ptr<const AudioClip> clip, float gain, float pitch) = 0;
    virtual int busyOneShotVoices() const = 0;

    // The master volume, 0..1.
    virtual void SetListenerGain(float gain) = 0;
    virtual float listenerGain() const = 0;

    // Once per frame with the unscaled frame time in seconds.
    virtual void Update(double dt) = 0;

    // The app in the background: the whole device stops mixing (voices keep their place) and
    // plays on where it was when resumed. A non-virtual flag so every back end answers alike.
    virtual void SetDevicePaused(bool paused) { devicePaused_ = paused; }
    bool devicePaused() const { return devicePaused_; }

    // Values every back end accepts: gain in [0, 1], pitch in [kMinPitch, kMaxPitch]; non-finite values become
    // silence and normal pitch.
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 4.0f;
    static float ClampGain(float gain);
    static float ClampPitch(float pitch);

protected:
    bool devicePaused_ = false;
};

}  // namespace engine
