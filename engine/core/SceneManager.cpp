// Scene registry and loading; a build happens in a fresh scene so a failing builder changes nothing.
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManagerState.h"

#include <map>
#include <memory>

namespace engine {

// Keeps builders by name and turns load requests into a swap of the loaded scene. LoadScene only
// records a name; at the end of the frame ApplyPendingLoad passes it, if the gate agrees, to
// LoadSceneNow. That runs LoadNow at once, or queues it while the engine walks its objects. The
// state starts with an empty unnamed scene, so Scene::Loaded() has something to return before the
// first load.
SceneManagerState::SceneManagerState() : loaded(std::make_unique<Scene>("")) {}
SceneManagerState::~SceneManagerState() = default;

namespace {

SceneManagerState& S() { return Engine::Current().scenes(); }

void LogUnknown(std::string_view name) {
    Log::Error("Scene \"" + std::string(name) + "\" couldn't be loaded because it is not registered");
}

}  // namespace

// The load itself: build, swap, wake. Code it runs that asks for another change waits until it is done.
bool SceneManager::LoadNow(const std::string& name) {
    SceneManagerState& st = S();
    auto it = st.builders.find(name);
    if (it == st.builders.end()) {
        LogUnknown(name);  // unregistered since the request was made
        return false;
    }
    Engine::WalkGuard walk;
    auto next = std::make_unique<Scene>(name);
    next->building_ = true;
    Scene::SetBuilding(next.get());
    try {
        it->second();
    } catch (const std::exception& e) {
        Scene::SetBuilding(nullptr);
        next->building_ = false;
        Log::Error("Scene \"" + name + "\" failed to build, keeping \"" + st.activeName + "\": " + e.what());
        return false;
    } catch (...) {
        Scene::SetBuilding(nullptr);
        next->building_ = false;
        Log::Error("Scene \"" + name + "\" failed to build, keeping \"" + st.activeName + "\"");
        return false;
    }
    Scene::SetBuilding(nullptr);
    // The old scene goes first, so its OnDestroy handlers never see the new one as theirs.
    Scene::Loaded().DestroyAll();
    Scene* loaded = next.release();
    Scene::SetLoaded(loaded);
    st.activeName = name;
    ++st.loads;
    // A scene's physics starts on a fresh beat, so a run of it doesn't depend on what came before.
    FrameLoop::RestartFixedSteps();
    loaded->AwakeAll();
    Log::Trace("Loaded scene \"" + st.activeName + "\"");
    return true;
}

void SceneManager::ResetNow() {
    SceneManagerState& st = S();
    {
        Engine::WalkGuard walk;
        Scene::Loaded().DestroyAll();
    }
    st.builders.clear();
    st.hasPending = false;
    st.activeName.clear();
    st.loads = 0;
}

void SceneManager::Register(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return S().builders.find(name) != S().builders.end(); }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> out;
    for (const auto& [n, b] : S().builders) out.push_back(n);
    return out;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        LogUnknown(name);
        return false;
    }
    // There is one slot: asking for A and then B in the same frame loads only B.
    S().pending = std::string(name);
    S().hasPending = true;
    return true;
}

bool SceneManager::loadPending() { return S().hasPending; }

void SceneManager::SetLoadGate(LoadGate gate) { S().gate = std::move(gate); }

void SceneManager::ApplyPendingLoad() {
    if (!S().hasPending) return;
    // A refusal leaves hasPending set, so the gate is asked again next time.
    if (S().gate && !S().gate(S().pending)) return;
    // Cleared before the load, so a LoadScene call made by the builder or an Awake stays pending
    // afterwards.
    S().hasPending = false;
    LoadSceneNow(S().pending);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (!IsRegistered(name)) {
        LogUnknown(name);
        return false;
    }
    Engine& engine = Engine::Current();
    if (engine.walking()) {
        // The lambda owns a copy of the name, since the caller's view may be gone when it runs.
        engine.RunWhenSafe([n = std::string(name)] { LoadNow(n); });
        return true;
    }
    // Copied because name may view S().pending, which a LoadScene call during the load overwrites.
    return LoadNow(std::string(name));
}

const std::string& SceneManager::activeSceneName() { return S().activeName; }

int SceneManager::loadCount() { return S().loads; }

void SceneManager::Reset() { Engine::Current().RunWhenSafe(&ResetNow); }

}  // namespace engine
