// The game's clocks: scaled game time, unscaled frame time, and the fixed physics step.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/TimeState.h"

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return state().deltaTime; }  // scaled; inside FixedUpdate it is fixedDeltaTime
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float smoothDeltaTime() { return state().smoothDeltaTime; }
    static float timeScale() { return state().timeScale; }
    static float time() { return state().time; }  // scaled game clock
    static float unscaledTime() { return state().unscaledTime; }
    static float fixedTime() { return state().fixedTime; }
    static double realtimeSinceStartup() { return state().realtimeSinceStartup; }
    static std::int64_t frameCount() { return state().frameCount; }
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static float maximumDeltaTime() { return state().maximumDeltaTime; }
    static bool inFixedTimeStep() { return state().inFixedTimeStep; }

    static void SetTimeScale(float scale) { state().timeScale = scale; }
    static void SetFixedDeltaTime(float seconds) { state().fixedDeltaTime = seconds; }
    static void SetMaximumDeltaTime(float seconds) { state().maximumDeltaTime = seconds; }

    // The values themselves: the frame loop advances the clocks through this.
    static TimeState& state() { return Engine::Current().time(); }
    static void Reset() { state() = TimeState{}; }
};

}  // namespace engine
