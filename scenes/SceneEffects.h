// What every screen's scene carries besides its own objects: the fade that covers scene changes and
// the sound player that plays the interface's clips by name (assets/scene-effects.json).
#pragma once

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace courier {

class SceneEffects {
public:
    struct Settings {
        float fadeSeconds = 0.25f;  // each way
        int soundPool = 3;          // audio sources, the scene's click source first
        std::vector<std::string> clips{"click", "chime", "levelcleared", "levelfailed"};
        // The sprites the screens carry, in world units.
        float flagHeight = 4.2f;   // the finish flags, pole included
        float sparkleSize = 1.6f;  // the glint on a gold tyre
        float vanWidth = 2.0f;     // the van crossing the main menu
        float vanSpeed = 1.6f;     // per second
    };

    // The file's values; a bad field keeps its default with one line naming it.
    static Settings Parse(const std::string& text, const std::string& source);
    static const Settings& Get();

    // Adds the "SceneEffects" object to the scene being built: a FadeEffects with its SceneFade, and
    // a MicroSoundSystem whose pool starts with `click` (the source the screen's own code plays).
    static void Add(engine::AudioSource* click);
};

}  // namespace courier
