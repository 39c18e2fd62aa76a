// The application's flags; default member values are the start of a run.
#pragma once

#include "engine/core/RuntimePlatform.h"

namespace engine {

struct ApplicationState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    bool isFocused = true;
};

}  // namespace engine
