// A component that plays clips: one clip of its own (play, stop, pause, loop) and any number of one-shots.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    // A copy takes the settings; it starts silent.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; 2 is an octave up
    bool loop = false;
    bool playOnAwake = true;  // play `clip` whenever the source becomes active and enabled
    bool mute = false;

    // Starts `clip` from its beginning (again, if it was playing).
    void Play();
    // Stops the clip and this source's one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once on a pooled voice at volume * volumeScale; the source's own clip keeps playing.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // True while the clip or one of this source's one-shots is sounding (muted counts; paused does not).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    const char* typeName() const override { return "AudioSource"; }

private:
    friend class Audio;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    bool CanPlay(const char* what);
    float Gain(float scale) const;
    // Called by Audio::Update: settings changed this frame reach the back end.
    void SyncVoices(AudioBackend& backend);
    // The back end is going away: its voice ids mean nothing any more.
    void DropVoices();

    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
