// Plays sound clips by name, once each, on the first idle audio source of a pool.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace courier {

class MicroSoundSystem : public engine::Component {
public:
    MicroSoundSystem() = default;
    // A copy keeps the scene values; it registers its clips when it starts.
    MicroSoundSystem(const MicroSoundSystem& o) : Component(o), AudioSources(o.AudioSources), AudioClips(o.AudioClips) {}

    // The scene's player, found (and initialised) on first use; none, with a log line, when the scene has none.
    static MicroSoundSystem* Instance();

    std::vector<engine::Ref<engine::AudioSource>> AudioSources;       // the pool, in priority order
    std::vector<std::shared_ptr<const engine::AudioClip>> AudioClips;  // registered at start
    // Looked up by any string form without making a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>, NameHash, std::equal_to<>> Clips;  // by name

    void Initialize();
    // Registers each clip under its name; the first of a name stays.
    void AddClips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips);
    // The first source of the pool that is not playing (and can play), or none.
    engine::AudioSource* GetAudioSource() const;
    // Plays the clip of that name (exact, case-sensitive) once on an idle source. False, and nothing
    // played or queued, when every source is busy or no clip has that name.
    bool Play(std::string_view clipName);

    void Start() override;
    const char* typeName() const override { return "MicroSoundSystem"; }

private:
    static inline engine::Ref<MicroSoundSystem> instance;
};

}  // namespace courier
