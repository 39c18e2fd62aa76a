// The audio system's entry point: picks the back end and advances it once per frame.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/LoopbackRenderer.h"

#include <string>

namespace engine {

class AudioSource;

enum class AudioMode {
    Null,      // silent; play state on the game's clock (headless runs, most tests)
    Device,    // the sound card through OpenAL Soft
    Loopback,  // OpenAL Soft mixing on the game's clock with no sound card (tests of real output)
};

// Everything here, and every AudioSource, is for the frame loop's thread only.
class Audio {
public:
    static constexpr int kLoopbackRate = 48000;

    // Replaces the back end (sources playing on the old one fall silent). A device or loopback that cannot be
    // opened leaves the null back end, with one log line saying why. Returns the mode in use.
    // Also hooks Update into the frame loop's end of frame with the unscaled frame time.
    static AudioMode Init(AudioMode mode, const std::string& deviceName = "", int loopbackRate = kLoopbackRate);
    static void Shutdown();

    // Pushes the master volume and every source's settings to the back end, then advances it by dt unscaled
    // seconds. Init arranges for the frame loop to call this; call it by hand only without the frame loop.
    static void Update(double dt);

    static AudioMode mode();
    // The back end in use; a null one when Init has not run.
    static AudioBackend& backend();
    // The loopback mixer in Loopback mode, otherwise null.
    static LoopbackRenderer* loopback();

private:
    friend class AudioSource;
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
};

}  // namespace engine
