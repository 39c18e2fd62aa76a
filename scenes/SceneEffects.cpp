// The fade and the sound player each screen's builder adds, from one file of values.
#include "scenes/SceneEffects.h"

#include "effects/FadeEffects.h"
#include "effects/MicroSoundSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/DataReader.h"
#include "engine/core/GameObject.h"
#include "engine/render/AssetPath.h"
#include "scenes/SceneFade.h"

namespace courier {

namespace {

// Starts from the defaults and overwrites them field by field, so an unreadable document yields
// the built-in settings.
SceneEffects::Settings Read(const engine::DataReader& doc) {
    SceneEffects::Settings s;
    if (!doc.ok()) {
        doc.Finish("using the built-in values");
        return s;
    }
    // The lower bound keeps 1 / fadeSeconds finite where the fade speed is worked out.
    doc.Float("fadeSeconds", s.fadeSeconds, {0.05f, 2.0f});
    doc.Int("soundPool", s.soundPool, 1, 16);
    doc.Float("flagHeight", s.flagHeight, {0.1f, 50.0f});
    doc.Float("sparkleSize", s.sparkleSize, {0.1f, 20.0f});
    doc.Float("vanWidth", s.vanWidth, {0.1f, 20.0f});
    doc.Float("vanSpeed", s.vanSpeed, {0.0f, 50.0f});
    if (const engine::DataReader list = doc.Field("clips"); list.ReadArray(32)) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string n;
            if (list.At(i).ReadString(n, 64)) names.push_back(std::move(n));
        }
        // The list replaces the default names as a whole, so an empty array means no clips.
        // Entries that don't read as strings are skipped.
        s.clips = std::move(names);
    }
    doc.Finish("using the built-in values");
    return s;
}

}  // namespace

SceneEffects::Settings SceneEffects::Parse(const std::string& text, const std::string& source) {
    return Read(engine::DataReader::Parse(text, source));
}

const SceneEffects::Settings& SceneEffects::Get() {
    // Read on the first call and kept for the life of the program; later edits to the file have no
    // effect until a restart.
    static const Settings settings = Read(engine::DataReader::Load(engine::AssetPath("scene-effects.json")));
    return settings;
}

void SceneEffects::Add(engine::AudioSource* click) {
    const Settings& s = Get();
    engine::GameObject* go = engine::GameObject::Create("SceneEffects");

    auto* fade = go->AddComponent<FadeEffects>();
    // A full fade takes fadeSeconds: 0.25 gives a speed of 4 per second. SceneFade sets the same
    // speed again when it starts.
    fade->FadeSpeed = 1.0f / s.fadeSeconds;
    fade->ignoreTimeScale = true;
    auto* transition = go->AddComponent<SceneFade>();
    // Without this reference SceneFade would neither fade in nor hold a load back.
    transition->fade = fade;
    transition->seconds = s.fadeSeconds;

    auto* sounds = go->AddComponent<MicroSoundSystem>();
    if (click) sounds->AudioSources.emplace_back(click);
    // The click source counts towards the pool: with soundPool 3, two sources are added after it,
    // or three when click is null.
    while (static_cast<int>(sounds->AudioSources.size()) < s.soundPool) {
        auto* au = go->AddComponent<engine::AudioSource>();
        au->playOnAwake = false;
        sounds->AudioSources.emplace_back(au);
    }
    for (const std::string& name : s.clips)
        if (auto clip = engine::SoundSynth::Get(name)) sounds->AudioClips.push_back(std::move(clip));  // else logged
}

}  // namespace courier
