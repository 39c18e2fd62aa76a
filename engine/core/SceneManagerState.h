// The scene registry, the loaded scene and the pending load; default member values are the start of a run.
#pragma once

#include "engine/core/SceneManager.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Scene;

struct SceneManagerState {
    SceneManagerState();
    ~SceneManagerState();
    SceneManagerState(const SceneManagerState&) = delete;
    SceneManagerState& operator=(const SceneManagerState&) = delete;

    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string pending;
    bool hasPending = false;
    SceneManager::LoadGate gate;  // may hold a pending load for a frame
    int loads = 0;
    std::string activeName;
    std::unique_ptr<Scene> loaded;  // the empty scene "" until the first load
    Scene* building = nullptr;      // the scene a load is building, if any
};

}  // namespace engine
