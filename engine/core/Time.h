// The game's clocks: scaled game time, unscaled frame time, and the fixed physics step.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static inline float deltaTime = 0.0f;          // scaled; inside FixedUpdate it is fixedDeltaTime
    static inline float unscaledDeltaTime = 0.0f;  // the frame's real length (virtual in headless runs)
    static inline float smoothDeltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float time = 0.0f;                // scaled game clock
    static inline float unscaledTime = 0.0f;
    static inline float fixedTime = 0.0f;
    static inline double realtimeSinceStartup = 0.0;
    static inline std::int64_t frameCount = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.333f;  // cap on the scaled time a frame may add
    static inline bool inFixedTimeStep = false;

    static void Reset();
};

inline void Time::Reset() {
    deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.0f;
    timeScale = 1.0f;
    time = unscaledTime = fixedTime = 0.0f;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 0.333f;
    inFixedTimeStep = false;
}

}  // namespace engine
