// The sounds the game has no file for, made at start-up: the engines, button click, gear clunk,
// pick-up chime and the level's end jingles.
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    // Seamless loops to be pitched by the caller: "enginehum", and each vehicle's engine, "enginevan"
    // (a light petrol hum), "enginetruck" (a diesel) and "enginelorry" (a big diesel's rumble).
    // One-shots: "click", "gearclunk", "chime" (a gold tyre), "levelcleared" and "levelfailed".
    // Each is made once and shared. Any other name is logged and gives null.
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    // Makes every clip now, so the first play of each costs nothing.
    static void CreateAll();
    // Makes every clip on a worker thread (at start-up, while the window and the GL driver load).
    // Get waits for it when asked before it is done. Idempotent.
    static void CreateAllInBackground();
    // Waits for that worker, if one runs; the app calls it before it ends.
    static void WaitForBackground();
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
