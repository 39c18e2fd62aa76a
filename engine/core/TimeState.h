// The clocks' values; default member values are the start of a run.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0.0f;          // scaled; inside FixedUpdate it is fixedDeltaTime
    float unscaledDeltaTime = 0.0f;  // the frame's real length (virtual in headless runs)
    float smoothDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float time = 0.0f;  // scaled game clock
    float unscaledTime = 0.0f;
    float fixedTime = 0.0f;
    double realtimeSinceStartup = 0.0;
    std::int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.333f;  // cap on the scaled time a frame may add
    bool inFixedTimeStep = false;
};

}  // namespace engine
