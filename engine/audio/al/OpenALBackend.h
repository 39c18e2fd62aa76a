// The OpenAL Soft back end: a sound card device, or a loopback device that mixes only when asked.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/LoopbackRenderer.h"
#include "engine/audio/VoiceSlots.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class OpenALBackend final : public AudioBackend, private LoopbackRenderer {
public:
    // Opens the named output device ("" for the system's default). Null, with the reason in *error, when none opens.
    static std::unique_ptr<OpenALBackend> OpenDevice(const std::string& deviceName, std::string* error);
    // A device without a sound card (ALC_SOFT_loopback): stereo float at sampleRate, mixed by Render and by
    // Update on the game's clock.
    static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string* error);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    std::string_view name() const override { return loopback_ ? "openal-loopback" : "openal"; }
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
    void SetListenerGain(float gain) override;
    float listenerGain() const override { return listenerGain_; }
    // Frees finished one-shots and unused buffers; a loopback device also mixes dt seconds here.
    void Update(double dt) override;
    // alcDevicePauseSOFT / alcDeviceResumeSOFT (ALC_SOFT_pause_device); a loopback device is
    // simply not mixed while paused.
    void SetDevicePaused(bool paused) override;

    // The loopback mixer, or null for a sound card device.
    LoopbackRenderer* loopback() { return loopback_ ? this : nullptr; }

private:
    struct Handles;  // the ALC device and context, kept out of this header
    struct Voice {
        unsigned source = 0;  // ALuint
        std::shared_ptr<const AudioClip> clip;  // held while its buffer is attached
        bool pausedByDevice = false;            // paused by SetDevicePaused, played again on resume
    };
    struct Buffer {
        unsigned buffer = 0;
        std::weak_ptr<const AudioClip> clip;
    };

    OpenALBackend(std::unique_ptr<Handles> handles, bool loopback);
    bool Init(std::string* error);
    void MakeCurrent() const;
    int SourceState(int index) const;
    Voice* Get(VoiceId voice);
    const Voice* Get(VoiceId voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Attach(Voice& v, std::shared_ptr<const AudioClip> clip);
    void ReleaseFinishedOneShots();
    void ReleaseUnusedBuffers();
    void CheckConnected();

    // LoopbackRenderer
    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return 2; }
    void RenderInto(float* out, int frames) override;
    void SetCapture(bool capture) override;
    std::vector<float> TakeCaptured() override;

    std::unique_ptr<Handles> al_;
    bool loopback_;
    bool floatBuffers_ = false;
    bool warnedNoSource_ = false;
    bool warnedDisconnected_ = false;
    bool warnedNoPause_ = false;
    int sampleRate_ = 0;
    float listenerGain_ = 1.0f;
    VoiceSlots slots_;
    std::vector<Voice> voices_;
    std::unordered_map<std::uint64_t, Buffer> buffers_;  // by clip id
    double pendingFrames_ = 0.0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::vector<float> scratch_;
};

}  // namespace engine
