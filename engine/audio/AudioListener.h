// The listener: where the game hears from, and the master volume every sound passes through.
#pragma once

#include "engine/audio/AudioListenerState.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume, 0..1 (0 mutes the game); applied by Audio::Update once per frame.
    static float volume() { return state().volume; }
    static void SetVolume(float v) { state().volume = v; }

    // Back to the start-up value, for tests.
    static void Reset() { state() = AudioListenerState{}; }

    static AudioListenerState& state() { return Engine::Current().Get<AudioListenerState>(); }

    const char* typeName() const override { return "AudioListener"; }
};

}  // namespace engine
