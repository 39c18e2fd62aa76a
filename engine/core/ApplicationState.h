// The application's flags and services; default member values are the start of a run.
#pragma once

#include "engine/core/RuntimePlatform.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ApplicationState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    bool isFocused = true;
    bool quitRequested = false;
    int exitCode = 0;
    int reachabilityOverride = -1;                   // -1: ask the system
    std::function<bool(const std::string&)> opener;  // empty: the desktop's opener
    bool paused = false;                             // in the background (Application::Pause)
    struct LifecycleHandler {
        int id;
        int order;
        std::function<void(bool paused)> handler;
    };
    std::vector<LifecycleHandler> lifecycle;  // by order
    int nextLifecycleId = 1;
};

}  // namespace engine
