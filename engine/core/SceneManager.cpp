// Scene registry and loading; a build happens in a fresh scene so a failing builder changes nothing.
#include "engine/core/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <map>
#include <memory>

namespace engine {

namespace {
struct State {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string pending;
    bool hasPending = false;
    int loads = 0;
    std::string activeName;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return S().builders.find(name) != S().builders.end(); }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> out;
    for (const auto& [n, b] : S().builders) out.push_back(n);
    return out;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene \"" + std::string(name) + "\" couldn't be loaded because it is not registered");
        return false;
    }
    S().pending = std::string(name);
    S().hasPending = true;
    return true;
}

bool SceneManager::loadPending() { return S().hasPending; }

void SceneManager::ApplyPendingLoad() {
    if (!S().hasPending) return;
    S().hasPending = false;
    LoadSceneNow(S().pending);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    State& st = S();
    auto it = st.builders.find(name);
    if (it == st.builders.end()) {
        Log::Error("Scene \"" + std::string(name) + "\" couldn't be loaded because it is not registered");
        return false;
    }
    auto next = std::make_unique<Scene>(std::string(name));
    next->building_ = true;
    Scene::SetBuilding(next.get());
    try {
        it->second();
    } catch (const std::exception& e) {
        Scene::SetBuilding(nullptr);
        next->building_ = false;
        Log::Error("Scene \"" + std::string(name) + "\" failed to build, keeping \"" + st.activeName + "\": " + e.what());
        return false;
    } catch (...) {
        Scene::SetBuilding(nullptr);
        next->building_ = false;
        Log::Error("Scene \"" + std::string(name) + "\" failed to build, keeping \"" + st.activeName + "\"");
        return false;
    }
    Scene::SetBuilding(nullptr);
    // The old scene goes first, so its OnDestroy handlers never see the new one as theirs.
    Scene::Loaded().DestroyAll();
    Scene* loaded = next.release();
    Scene::SetLoaded(loaded);
    st.activeName = std::string(name);
    ++st.loads;
    loaded->AwakeAll();
    Log::Trace("Loaded scene \"" + st.activeName + "\"");
    return true;
}

const std::string& SceneManager::activeSceneName() { return S().activeName; }

int SceneManager::loadCount() { return S().loads; }

void SceneManager::Reset() {
    State& st = S();
    Scene::Loaded().DestroyAll();
    st.builders.clear();
    st.hasPending = false;
    st.activeName.clear();
    st.loads = 0;
}

}  // namespace engine
