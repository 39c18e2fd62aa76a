// The sounds the game has no file for, made at start-up: engine hum, button click, gear clunk, pick-up chime.
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    // "enginehum" (a seamless loop to be pitched by the caller), "click", "gearclunk", "chime". Each is made
    // once and shared. Any other name is logged and gives null.
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    // Makes every clip now, so the first play of each costs nothing.
    static void CreateAll();
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
