// The frame: input, fixed steps, Update, tweens, LateUpdate, render, GUI, end-of-frame work.
#include "engine/core/FrameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoopState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {
using HookEntry = FrameLoopState::HookEntry;

FrameLoopState& L() { return Engine::Current().loop(); }

// Each walk below holds the engine's guard: a scene change asked for by the code it runs waits
// until the walk is over, so nothing is freed under a caller still on the stack.
void RunHooks(FramePhase phase, bool (*filter)(int) = nullptr) {
    Engine::WalkGuard walk;
    // Index loop over a list that a hook may extend.
    auto& hooks = L().hooks;
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].phase != phase || (filter && !filter(hooks[i].order))) continue;
        const std::shared_ptr<FrameLoop::Hook> h = hooks[i].hook;  // a hook may remove itself
        (*h)();
    }
}

// isActiveAndEnabled of a started component, written out where it inlines: the walks ask it of
// every listed component, and a listed component always has its object.
bool Runs(const Component& c) {
    if (!c.started() || !c.enabled() || c.destroyPending()) return false;
    const GameObject& owner = c.gameObject();
    return owner.activeInHierarchy() && !owner.destroyPending();
}

void ForEachComponent(unsigned char hook, void (Component::*fn)(), const char* name) {
    Engine::WalkGuard walk;
    Scene& scene = Scene::Loaded();
    const std::vector<Component*>& list = scene.componentsWith(hook);
    // Components added during the phase are appended; they wait for their Start.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (Runs(*c)) SafeCall(*c, name, fn);
    }
}
}  // namespace

int FrameLoop::AddHook(FramePhase phase, Hook hook, int order) {
    auto& st = L();
    const int id = st.nextId++;
    auto pos = std::find_if(st.hooks.begin(), st.hooks.end(),
                            [&](const HookEntry& e) { return e.phase == phase && e.order > order; });
    st.hooks.insert(pos, HookEntry{id, phase, order, std::make_shared<Hook>(std::move(hook))});
    return id;
}

void FrameLoop::RemoveHook(int id) {
    auto& h = L().hooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](const HookEntry& e) { return e.id == id; }), h.end());
}

void FrameLoop::ClearHooks() {
    L().hooks.clear();
    L().accumulator = 0.0f;
}

long FrameLoop::fixedStepCount() { return L().fixedSteps; }

void FrameLoop::RestartFixedSteps() { L().accumulator = 0.0f; }

void FrameLoop::RunFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;  // NaN or negative clocks add nothing
    TimeState& time = Time::state();
    if (Application::isPaused()) {
        // In the background only input is read (a script or the system may resume the app): the
        // real clock goes on, the game's clocks stand, nothing is updated or drawn.
        time.realtimeSinceStartup += unscaledDelta;
        ++time.frameCount;
        RunHooks(FramePhase::PollInput);
        if (Application::isPaused()) return;
        // Resumed by this poll: the frame goes on from a standing start.
        time.unscaledDeltaTime = 0.0f;
        Scene::Loaded().RunPendingStarts();
        RunRestOfFrame(0.0f);
        return;
    }
    time.unscaledDeltaTime = unscaledDelta;
    time.unscaledTime += unscaledDelta;
    time.realtimeSinceStartup += unscaledDelta;
    time.smoothDeltaTime = time.smoothDeltaTime * 0.8f + unscaledDelta * 0.2f;
    ++time.frameCount;

    RunHooks(FramePhase::PollInput);
    Scene::Loaded().RunPendingStarts();
    // A pause raised by this poll still lets this frame finish, so that the fingers and keys the
    // system took away reach their handlers as lifts; from the next frame on nothing runs.
    RunRestOfFrame(unscaledDelta);
}

void FrameLoop::RunRestOfFrame(float unscaledDelta) {
    FrameLoopState& st = L();
    TimeState& time = Time::state();
    const float scaled = std::min(unscaledDelta, time.maximumDeltaTime) * std::max(time.timeScale, 0.0f);
    if (time.timeScale > 0.0f) {
        st.accumulator = std::min(st.accumulator + scaled, time.maximumDeltaTime);
        const float step = time.fixedDeltaTime;
        // A small tolerance keeps 1/60 s frames from drifting a step late through float error.
        while (st.accumulator >= step - 1e-6f) {
            st.accumulator -= step;
            time.inFixedTimeStep = true;
            time.deltaTime = step;
            ForEachComponent(HookFixedUpdate, &Component::FixedUpdate, "FixedUpdate");
            RunHooks(FramePhase::PhysicsStep);
            time.fixedTime += step;
            time.inFixedTimeStep = false;
            ++st.fixedSteps;
            Scene::Loaded().RunPendingStarts();
        }
        if (st.accumulator < 0.0f) st.accumulator = 0.0f;
    }
    time.deltaTime = scaled;
    time.time += scaled;

    Scene::Loaded().RunPendingStarts();
    ForEachComponent(HookUpdate, &Component::Update, "Update");
    RunHooks(FramePhase::Tweens);
    ForEachComponent(HookLateUpdate, &Component::LateUpdate, "LateUpdate");
    // The frame that sends the app away is not drawn: nobody would see it.
    if (!Application::isPaused()) {
        RunHooks(FramePhase::Render);
        RunHooks(FramePhase::GUI, [](int order) { return order < 0; });
        ForEachComponent(HookOnGUI, &Component::OnGUI, "OnGUI");
        RunHooks(FramePhase::GUI, [](int order) { return order >= 0; });
    }

    Scene::Loaded().FlushDestroys();
    SceneManager::ApplyPendingLoad();
    RunHooks(FramePhase::EndOfFrame);
}

void FrameLoop::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) RunFrame(frameTime);
}

void FrameLoop::SendApplicationPause(bool paused) {
    Engine::WalkGuard walk;
    Scene& scene = Scene::Loaded();
    const std::vector<Component*>& list = scene.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->isActiveAndEnabled()) continue;
        SafeInvoke(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

}  // namespace engine
