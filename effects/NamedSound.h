// Plays a clip by name through the scene's MicroSoundSystem, falling back on the caller's own source.
#pragma once

#include <string_view>

namespace engine {
class AudioSource;
}

namespace courier {

class NamedSound {
public:
    // True when the scene's sound player started the clip. Otherwise (no player in the scene, no clip
    // of that name, every source of its pool busy) `fallback`, when given, plays its own clip.
    static bool Play(std::string_view clipName, engine::AudioSource* fallback = nullptr);
};

}  // namespace courier
