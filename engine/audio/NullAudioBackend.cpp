// The silent back end: play state on the game's clock.
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

namespace engine {

// Keeps each voice as a plain record and moves it along the clock passed to Update, making no
// sound. A voice id is turned into an index by slots_, and voices_ is read at that same index, so
// the two must stay the same length. The one-shot pool fills the first entries and owned voices
// follow it. Control calls change a record at once, but a playing voice advances and reaches its
// clip's end in Update.
NullAudioBackend::NullAudioBackend(int oneShotVoices)
    : slots_(oneShotVoices), voices_(static_cast<std::size_t>(oneShotVoices)) {}

// The pointer leads into voices_, so it must not be kept across CreateVoice, whose resize can move
// the records.
NullAudioBackend::Voice* NullAudioBackend::Get(VoiceId voice) {
    const int i = slots_.Find(voice);
    return i < 0 ? nullptr : &voices_[static_cast<std::size_t>(i)];
}

const NullAudioBackend::Voice* NullAudioBackend::Get(VoiceId voice) const {
    const int i = slots_.Find(voice);
    return i < 0 ? nullptr : &voices_[static_cast<std::size_t>(i)];
}

VoiceId NullAudioBackend::CreateVoice() {
    const VoiceId id = slots_.AddOwned();
    voices_.resize(static_cast<std::size_t>(slots_.slotCount()));
    voices_[static_cast<std::size_t>(VoiceSlots::IndexOf(id))] = Voice{};
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    // Id 0 has index 0, so it returns here along with the pool's ids.
    if (VoiceSlots::IndexOf(voice) < slots_.poolSize()) return;
    // Reset before the slot is removed: afterwards Get would no longer find the record, and it
    // would hold on to its clip.
    if (Voice* v = Get(voice)) *v = Voice{};
    slots_.RemoveOwned(voice);
}

// Stops and rewinds even when the same clip is set again; gain, pitch and loop are kept.
void NullAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = Get(voice)) {
        v->clip = std::move(clip);
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Get(voice)) v->gain = ClampGain(gain);
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = ClampPitch(pitch);
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}

void NullAudioBackend::Play(VoiceId voice) {
    Voice* v = Get(voice);
    if (!v) return;
    v->position = 0.0;
    // Playing is entered only with a non-empty clip, which lets Update use v.clip without a null
    // check.
    v->state = (v->clip && v->clip->sampleCount() > 0) ? State::Playing : State::Stopped;
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Get(voice)) {
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (Voice* v = Get(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (Voice* v = Get(voice); v && v->state == State::Paused) v->state = State::Playing;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Get(voice);
    return v && v->state == State::Playing;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Get(voice);
    return v && v->state == State::Paused;
}

VoiceId NullAudioBackend::PlayOneShot(std::shared_ptr<const AudioClip> clip, float gain, float pitch) {
    if (!clip || clip->sampleCount() == 0) return 0;
    int index = 0;
    bool stolen = false;
    const VoiceId id = slots_.TakePoolSlot(
        [this](int i) { return voices_[static_cast<std::size_t>(i)].state != State::Stopped; }, &index, &stolen);
    Voice& v = voices_[static_cast<std::size_t>(index)];
    // Wiping the whole record covers a stolen voice too, so the stolen flag needs no handling.
    v = Voice{};
    v.clip = std::move(clip);
    v.gain = ClampGain(gain);
    v.pitch = ClampPitch(pitch);
    v.state = State::Playing;
    return id;
}

int NullAudioBackend::busyOneShotVoices() const {
    int n = 0;
    for (int i = 0; i < slots_.poolSize(); ++i)
        if (voices_[static_cast<std::size_t>(i)].state != State::Stopped) ++n;
    return n;
}

void NullAudioBackend::Update(double dt) {
    // The negated test also turns away NaN, for which every comparison is false.
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    for (Voice& v : voices_) {
        if (v.state != State::Playing) continue;
        const double length = v.clip->lengthSeconds();
        v.position += dt * v.pitch;
        if (v.position < length) continue;
        if (v.loop) {
            // A clip of 1 s at 0.75 s, stepped by dt 0.5 at pitch 2, reaches 1.75 and wraps to
            // 0.75. fmod also copes with a step spanning several loops.
            v.position = std::fmod(v.position, length);
        } else {
            v.state = State::Stopped;
            v.position = 0.0;
        }
    }
    // A finished one-shot lets go of its clip, as the OpenAL back end does.
    for (int i = 0; i < slots_.poolSize(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        // A paused one-shot keeps its clip, and so does a finished owned voice, which can be
        // played again.
        if (v.state == State::Stopped) v.clip.reset();
    }
}

double NullAudioBackend::playhead(VoiceId voice) const {
    const Voice* v = Get(voice);
    return v ? v->position : -1.0;
}

float NullAudioBackend::gain(VoiceId voice) const {
    const Voice* v = Get(voice);
    return v ? v->gain : 0.0f;
}

float NullAudioBackend::pitch(VoiceId voice) const {
    const Voice* v = Get(voice);
    return v ? v->pitch : 0.0f;
}

}  // namespace engine
