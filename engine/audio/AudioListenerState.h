// The listener's values; default member values are the start of a run.
#pragma once

namespace engine {

struct AudioListenerState {
    float volume = 1.0f;  // master volume, 0..1
};

}  // namespace engine
