// The silent back end for headless runs: voices keep their state and advance on the clock given to Update.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceSlots.h"

#include <vector>

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(int oneShotVoices = kOneShotVoices);

    std::string_view name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    VoiceId PlayOneShot(std::shared_ptr<const AudioClip> clip, float gain, float pitch) override;
    int busyOneShotVoices() const override;
    void SetListenerGain(float gain) override { listenerGain_ = ClampGain(gain); }
    float listenerGain() const override { return listenerGain_; }
    // A playing voice moves dt * pitch seconds through its clip; a non-looping one stops at the clip's end.
    void Update(double dt) override;

    // Seconds into the clip, for tests; -1 for an unknown voice.
    double playhead(VoiceId voice) const;
    float gain(VoiceId voice) const;
    float pitch(VoiceId voice) const;

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        State state = State::Stopped;
        double position = 0.0;  // seconds of clip time
    };
    Voice* Get(VoiceId voice);
    const Voice* Get(VoiceId voice) const;

    VoiceSlots slots_;
    std::vector<Voice> voices_;
    float listenerGain_ = 1.0f;
};

}  // namespace engine
