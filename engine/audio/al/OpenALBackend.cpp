// The OpenAL Soft back end.
#include "engine/audio/al/OpenALBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace engine {

// Plays the game's sounds through OpenAL, either on an output device or on a loopback device that
// renders into memory. VoiceSlots hands out ids, and a slot's index is also the index of its AL
// source in voices_, so the two must grow together. Clips become AL buffers on first use and are
// shared by clip id. Update is the regular tick: it renders loopback frames, then lets go of
// finished one-shots, then frees buffers no clip owner needs, in that order. AL calls act on the
// current context, so entry points make this one current first.
static_assert(std::is_same_v<ALuint, unsigned>, "voices keep AL names as unsigned");

// The raw device and context, owned by the back end once it is constructed; before that the Open
// functions must close the device themselves. renderSamples stays null for a real output device.
struct OpenALBackend::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

namespace {

// Reading the error also clears it in ALC, so call this once, straight after the failure and
// before the device is closed.
std::string AlcErrorText(ALCdevice* device) {
    const ALCenum err = alcGetError(device);
    const ALCchar* text = alcGetString(device, err);
    return text ? text : "unknown error";
}

// A paused source counts as busy, so a paused one-shot is neither treated as a free pool slot nor
// stripped of its clip by the clean-up.
bool IsBusy(ALint state) { return state == AL_PLAYING || state == AL_PAUSED; }

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(const std::string& deviceName, std::string* error) {
    auto handles = std::make_unique<Handles>();
    // Our log says what failed in one line; OpenAL Soft's own error lines would only repeat it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // A null name asks OpenAL for the default device.
    handles->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!handles->device) {
        *error = deviceName.empty() ? "no default output device" : "no output device named '" + deviceName + "'";
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context) {
        *error = "cannot create a context: " + AlcErrorText(handles->device);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // From here the back end owns both handles, so a failing Init needs no clean-up: returning
    // null runs the destructor, which frees them.
    std::unique_ptr<OpenALBackend> backend(new OpenALBackend(std::move(handles), false));
    if (!backend->Init(error)) return nullptr;
    // The context was created without asking for a rate, so the device's own choice is read back.
    ALCint rate = 0;
    alcGetIntegerv(backend->al_->device, ALC_FREQUENCY, 1, &rate);
    backend->sampleRate_ = rate;
    return backend;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        *error = "the OpenAL library has no ALC_SOFT_loopback";
        return nullptr;
    }
    // Loopback entry points are extension functions and must be looked up at run time. No device
    // exists yet, hence the null device in the lookups.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples) {
        *error = "the OpenAL library lacks the loopback functions";
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->renderSamples = renderSamples;
    handles->device = openLoopback(nullptr);
    if (!handles->device) {
        *error = "cannot open a loopback device";
        return nullptr;
    }
    // The format is checked before the context is made, because the attributes below ask for
    // exactly this layout and rate. RenderInto's callers rely on it: two floats per frame.
    if (sampleRate <= 0 || !formatSupported(handles->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        *error = "the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // No HRTF and no limiter: tests compare what the mixer makes of our samples, nothing more.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    handles->context = alcCreateContext(handles->device, attrs);
    if (!handles->context) {
        *error = "cannot create a loopback context: " + AlcErrorText(handles->device);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> backend(new OpenALBackend(std::move(handles), true));
    backend->sampleRate_ = sampleRate;
    if (!backend->Init(error)) return nullptr;
    return backend;
}

// The pool size given to slots_ must match the number of sources Init creates, since pool ids
// index straight into voices_.
OpenALBackend::OpenALBackend(std::unique_ptr<Handles> handles, bool loopback)
    : al_(std::move(handles)), loopback_(loopback), slots_(kOneShotVoices) {}

bool OpenALBackend::Init(std::string* error) {
    if (!alcMakeContextCurrent(al_->context)) {
        *error = "cannot make the OpenAL context current";
        return false;
    }
    // Clears any older error, so the checks below report only what happens from here on.
    alGetError();
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // Every sound of the game is flat: no distance attenuation, sources sit on the listener.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, listenerGain_);
    voices_.resize(static_cast<std::size_t>(kOneShotVoices));
    for (Voice& v : voices_) {
        // If this fails partway, the remaining voices keep source 0, which the destructor skips.
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            *error = "cannot create the one-shot sources";
            return false;
        }
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    return true;
}

// Sources go before buffers because AL refuses to delete a buffer still attached to a source. The
// context is then released as current before it is destroyed, and the device is closed last.
OpenALBackend::~OpenALBackend() {
    MakeCurrent();
    for (Voice& v : voices_)
        if (v.source) alDeleteSources(1, &v.source);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    if (alcGetCurrentContext() == al_->context) alcMakeContextCurrent(nullptr);
    if (al_->context) alcDestroyContext(al_->context);
    if (al_->device) alcCloseDevice(al_->device);
}

void OpenALBackend::MakeCurrent() const {
    // Another back end may have been opened since; AL calls go to whichever context is current.
    if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
}

// Turns an id into its voice, or null for 0, stale and removed ids. A non-null result also means
// the context is current, so callers can make AL calls at once. Don't keep the pointer across
// CreateVoice, which may resize voices_.
OpenALBackend::Voice* OpenALBackend::Get(VoiceId voice) {
    const int i = slots_.Find(voice);
    if (i < 0) return nullptr;
    MakeCurrent();
    return &voices_[static_cast<std::size_t>(i)];
}

const OpenALBackend::Voice* OpenALBackend::Get(VoiceId voice) const {
    const int i = slots_.Find(voice);
    if (i < 0) return nullptr;
    MakeCurrent();
    return &voices_[static_cast<std::size_t>(i)];
}

// Takes a slot index, not an id, and leaves making the context current to the caller. A failed
// query reads as stopped.
int OpenALBackend::SourceState(int index) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[static_cast<std::size_t>(index)].source, AL_SOURCE_STATE, &state);
    return state;
}

VoiceId OpenALBackend::CreateVoice() {
    MakeCurrent();
    ALuint source = 0;
    // Drops any stale error, which would otherwise look like a failure to create the source.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // Warned once per back end; later failures just return 0, an id that Find never resolves.
        if (!warnedNoSource_) Log::Warning("Audio: OpenAL has no source left for another audio source");
        warnedNoSource_ = true;
        return 0;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    const VoiceId id = slots_.AddOwned();
    // AddOwned may have reused a freed slot or appended one; the resize covers the second case and
    // changes nothing in the first.
    voices_.resize(static_cast<std::size_t>(slots_.slotCount()));
    voices_[static_cast<std::size_t>(VoiceSlots::IndexOf(id))] = Voice{source, nullptr};
    return id;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
    // Pool sources live as long as the back end. Id 0 has index 0, so it also stops here.
    if (VoiceSlots::IndexOf(voice) < slots_.poolSize()) return;
    Voice* v = Get(voice);
    if (!v) return;
    alDeleteSources(1, &v->source);
    *v = Voice{};
    // Removed last, since Get above needs the id to be live. After this the id is stale and the
    // slot can be reused.
    slots_.RemoveOwned(voice);
}

// Returns the clip's AL buffer, uploading the samples on first use, or 0 on failure. Failures are
// not cached, so the next attempt uploads and logs again.
unsigned OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end()) return it->second.buffer;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: OpenAL cannot make a buffer for clip '" + clip->name() + "'");
        return 0;
    }
    if (!clip->pcm16().empty()) {
        // Kept as 16-bit samples: played as they are, no float copy on either side.
        const std::vector<std::int16_t>& pcm = clip->pcm16();
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->frequency());
    } else if (const std::vector<float>& data = clip->data(); floatBuffers_) {
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)),
                     clip->frequency());
    } else {
        // Without float support the samples are converted to 16 bits. Clamping first keeps loud
        // samples from overflowing: 1.5 becomes 1.0 and gives 32767, -1.0 gives -32767, and 0.5
        // gives 16383.5, rounded to 16384.
        std::vector<ALshort> pcm(data.size());
        for (std::size_t i = 0; i < data.size(); ++i)
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     clip->frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: OpenAL rejected the samples of clip '" + clip->name() + "'");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The entry doesn't keep the clip alive; ReleaseUnusedBuffers drops it once the clip has
    // expired.
    buffers_.emplace(clip->id(), Buffer{buffer, clip});
    return buffer;
}

// Puts a clip on a voice, or clears it when the clip is null, empty or can't be buffered. The stop
// must come first, because AL rejects a buffer change on a playing or paused source. Holding the
// clip in v.clip is what keeps its buffer from being freed while attached.
void OpenALBackend::Attach(Voice& v, std::shared_ptr<const AudioClip> clip) {
    alSourceStop(v.source);
    const unsigned buffer = (clip && clip->sampleCount() > 0) ? BufferFor(clip) : 0;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    v.clip = buffer ? std::move(clip) : nullptr;
}

void OpenALBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Get(voice);
    // Setting the clip it already has changes nothing, so a sound in progress isn't cut off.
    if (!v || v->clip == clip) return;
    Attach(*v, std::move(clip));
}

void OpenALBackend::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_GAIN, ClampGain(gain));
}

void OpenALBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_PITCH, ClampPitch(pitch));
}

void OpenALBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::Play(VoiceId voice) {
    Voice* v = Get(voice);
    if (!v || !v->clip) return;
    // Stop first: AL would resume a paused source where it was rather than start it over.
    alSourceStop(v->source);
    alSourcePlay(v->source);
}

void OpenALBackend::Stop(VoiceId voice) {
    if (Voice* v = Get(voice)) alSourceStop(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
    Voice* v = Get(voice);
    // Only a playing source is paused; in AL, Resume can then tell a paused voice from one that is
    // stopped and must stay so.
    if (v && SourceState(VoiceSlots::IndexOf(voice)) == AL_PLAYING) alSourcePause(v->source);
}

void OpenALBackend::Resume(VoiceId voice) {
    Voice* v = Get(voice);
    if (v && SourceState(VoiceSlots::IndexOf(voice)) == AL_PAUSED) alSourcePlay(v->source);
}

bool OpenALBackend::IsPlaying(VoiceId voice) const {
    return Get(voice) && SourceState(VoiceSlots::IndexOf(voice)) == AL_PLAYING;
}

bool OpenALBackend::IsPaused(VoiceId voice) const {
    return Get(voice) && SourceState(VoiceSlots::IndexOf(voice)) == AL_PAUSED;
}

// Plays a clip on a pool slot and returns an id that goes stale when the slot is taken again.
// Returns 0 if there is nothing to play or the samples can't be buffered.
VoiceId OpenALBackend::PlayOneShot(std::shared_ptr<const AudioClip> clip, float gain, float pitch) {
    if (!clip || clip->sampleCount() == 0) return 0;
    MakeCurrent();
    int index = 0;
    bool stolen = false;
    const VoiceId id = slots_.TakePoolSlot([this](int i) { return IsBusy(SourceState(i)); }, &index, &stolen);
    Voice& v = voices_[static_cast<std::size_t>(index)];
    // Attach stops the source whatever its state, so a stolen slot needs no separate silencing.
    Attach(v, std::move(clip));
    if (!v.clip) return 0;
    // The source still has the settings of its last use, so loop, gain and pitch are set afresh
    // each time.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    alSourcef(v.source, AL_GAIN, ClampGain(gain));
    alSourcef(v.source, AL_PITCH, ClampPitch(pitch));
    alSourcePlay(v.source);
    return id;
}

int OpenALBackend::busyOneShotVoices() const {
    MakeCurrent();
    int n = 0;
    for (int i = 0; i < slots_.poolSize(); ++i)
        if (IsBusy(SourceState(i))) ++n;
    return n;
}

void OpenALBackend::SetListenerGain(float gain) {
    listenerGain_ = ClampGain(gain);
    MakeCurrent();
    alListenerf(AL_GAIN, listenerGain_);
}

// Detaches finished one-shots so that an idle pool slot doesn't hold its clip, and with it the
// buffer, in memory. Needs the context current, which Update sees to.
void OpenALBackend::ReleaseFinishedOneShots() {
    for (int i = 0; i < slots_.poolSize(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.clip && !IsBusy(SourceState(i))) Attach(v, nullptr);
    }
}

void OpenALBackend::ReleaseUnusedBuffers() {
    // A clip nobody holds any more is attached to no source (voices keep theirs while attached).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALBackend::CheckConnected() {
    // Once the loss has been reported the device isn't asked again, so the log gets a single line.
    if (loopback_ || warnedDisconnected_ || !alcIsExtensionPresent(al_->device, "ALC_EXT_disconnect")) return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(al_->device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE) {
        Log::Warning("Audio: the output device was disconnected; the game goes on silently");
        warnedDisconnected_ = true;
    }
}

void OpenALBackend::SetDevicePaused(bool paused) {
    if (paused == devicePaused_) return;
    // For loopback this flag is the whole pause: Update stops rendering while it is set.
    devicePaused_ = paused;
    if (loopback_) return;
    if (!alcIsExtensionPresent(al_->device, "ALC_SOFT_pause_device")) {
        // Without the extension the sources themselves are paused and resumed.
        MakeCurrent();
        if (!warnedNoPause_) Log::Warning("Audio: the device can't pause (no ALC_SOFT_pause_device); its sources are paused instead");
        warnedNoPause_ = true;
        for (Voice& v : voices_) {
            ALint st = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &st);
            // Only sources playing now are paused and marked, so a voice the game had paused
            // itself stays paused when the device resumes.
            if (paused && st == AL_PLAYING) {
                alSourcePause(v.source);
                v.pausedByDevice = true;
            } else if (!paused && v.pausedByDevice) {
                alSourcePlay(v.source);
                v.pausedByDevice = false;
            }
        }
        return;
    }
    const auto fn = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(
        alcGetProcAddress(al_->device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (fn) fn(al_->device);
}

void OpenALBackend::Update(double dt) {
    MakeCurrent();
    // The finite check matters because converting an infinite or NaN frame count to an integer is
    // undefined.
    if (loopback_ && !devicePaused_ && dt > 0.0 && std::isfinite(dt)) {
        // The fraction of a frame is carried over so that rounding never drifts. At 44100 Hz a dt
        // of 0.016 is 705.6 frames: 705 are rendered and 0.6 kept, so the next such step makes
        // 706.2 and renders 706.
        pendingFrames_ += dt * sampleRate_;
        const double whole = std::floor(pendingFrames_);
        pendingFrames_ -= whole;
        long long frames = static_cast<long long>(whole);
        constexpr int kChunk = 1024;
        scratch_.resize(static_cast<std::size_t>(kChunk) * 2);
        // Rendered in pieces so the scratch buffer stays small however long dt is: 2500 frames go
        // as 1024, 1024 and 452. Each frame is two floats, left and right.
        while (frames > 0) {
            const int n = static_cast<int>(std::min<long long>(frames, kChunk));
            RenderInto(scratch_.data(), n);
            if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + n * 2);
            frames -= n;
        }
    }
    // One-shots first: dropping a clip's last reference here lets the next call free its buffer in
    // the same update.
    ReleaseFinishedOneShots();
    ReleaseUnusedBuffers();
    CheckConnected();
}

void OpenALBackend::RenderInto(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    MakeCurrent();
    // The loopback mixer advances only by what is asked of it here, so a direct call moves
    // playback on just as Update does.
    al_->renderSamples(al_->device, out, frames);
}

void OpenALBackend::SetCapture(bool capture) {
    capture_ = capture;
    // Turning capture off discards whatever hasn't been taken yet.
    if (!capture) captured_.clear();
}

std::vector<float> OpenALBackend::TakeCaptured() {
    std::vector<float> out;
    // The swap hands over the samples without copying and leaves the store empty, so each sample
    // is returned once.
    out.swap(captured_);
    return out;
}

}  // namespace engine
