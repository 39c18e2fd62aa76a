// The audio system's entry point.
#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#if COURIER_HAVE_AL
#include "engine/audio/al/OpenALBackend.h"
#endif

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Holds the current engine's audio state and moves settings from the sources to one back end. Init
// opens the back end, or falls back on the silent one, and adds a frame hook and a lifecycle
// handler; Shutdown undoes both. Register and Unregister maintain the list of sources that Update
// walks each frame.
struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    LoopbackRenderer* loopback = nullptr;
    AudioMode mode = AudioMode::Null;
    int hook = -1;
    int lifecycle = -1;
    std::vector<AudioSource*> sources;
};

AudioState& State() { return Engine::Current().Get<AudioState>(); }

}  // namespace

AudioMode Audio::Init(AudioMode mode, const std::string& deviceName, int loopbackRate) {
    // Removes the hooks of an earlier Init, which would otherwise run twice a frame; the source
    // list survives, so the same sources carry on with the new back end.
    Shutdown();
    AudioState& s = State();
    std::string error;
#if COURIER_HAVE_AL
    if (mode == AudioMode::Device) {
        if (auto al = OpenALBackend::OpenDevice(deviceName, &error)) {
            s.backend = std::move(al);
            s.mode = AudioMode::Device;
        }
    } else if (mode == AudioMode::Loopback) {
        if (auto al = OpenALBackend::OpenLoopback(loopbackRate, &error)) {
            // Borrowed from the back end, and read before the move on the next line leaves `al`
            // null.
            s.loopback = al->loopback();
            s.backend = std::move(al);
            s.mode = AudioMode::Loopback;
        }
    }
#else
    (void)deviceName;
    (void)loopbackRate;
    if (mode != AudioMode::Null) error = "this build has no OpenAL back end";
#endif
    if (!s.backend) {
        if (mode != AudioMode::Null) Log::Warning("Audio: " + error + "; the game plays silently");
        s.backend = std::make_unique<NullAudioBackend>();
        s.mode = AudioMode::Null;
    }
    s.backend->SetListenerGain(AudioListener::volume());
    s.hook = FrameLoop::AddHook(FramePhase::EndOfFrame, [] { Audio::Update(Time::unscaledDeltaTime()); });
    // Nothing plays in the background; on return the device plays on at the master volume, which
    // already follows the sound setting.
    s.lifecycle = Application::AddLifecycleHandler([](bool paused) { Audio::backend().SetDevicePaused(paused); });
    // A new back end starts with its paused flag false, so an Init made while the app is in the
    // background has to set it here.
    if (Application::isPaused()) s.backend->SetDevicePaused(true);
    return s.mode;
}

void Audio::Shutdown() {
    AudioState& s = State();
    // -1 means nothing is hooked, so Shutdown can run before the first Init or twice in a row.
    if (s.hook >= 0) FrameLoop::RemoveHook(s.hook);
    s.hook = -1;
    if (s.lifecycle >= 0) Application::RemoveLifecycleHandler(s.lifecycle);
    s.lifecycle = -1;
    // Must come before the reset: a voice id kept from the old back end could match a slot and
    // generation in the next one.
    for (AudioSource* src : s.sources) src->DropVoices();
    s.loopback = nullptr;
    s.backend.reset();
    s.mode = AudioMode::Null;
}

void Audio::Update(double dt) {
    AudioState& s = State();
    AudioBackend& b = backend();
    b.SetListenerGain(AudioListener::volume());
    // Settings go in before b.Update, so the time advanced this frame already uses them.
    for (AudioSource* src : s.sources) src->SyncVoices(b);
    b.Update(dt);
}

AudioMode Audio::mode() { return State().mode; }

AudioBackend& Audio::backend() {
    AudioState& s = State();
    // Lets sources work before Init or after Shutdown; no frame hook is added here, so voices
    // advance only if Update is called by hand.
    if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
    return *s.backend;
}

LoopbackRenderer* Audio::loopback() { return State().loopback; }

void Audio::Register(AudioSource* source) { State().sources.push_back(source); }

void Audio::Unregister(AudioSource* source) {
    auto& v = State().sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

}  // namespace engine
