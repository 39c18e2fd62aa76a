// The listener: where the game hears from, and the master volume every sound passes through.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Master volume, 0..1 (0 mutes the game); applied by Audio::Update once per frame.
    static inline float volume = 1.0f;

    // Back to the start-up value, for tests.
    static void Reset() { volume = 1.0f; }

    const char* typeName() const override { return "AudioListener"; }
};

}  // namespace engine
