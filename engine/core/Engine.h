// The engine's own state in one object: clocks, screen, application flags, scenes, the frame loop,
// the log, the random source, and one slot per module (input, physics, render, audio, tweens...).
#pragma once

#include "engine/core/ApplicationState.h"
#include "engine/core/ScreenState.h"
#include "engine/core/TimeState.h"

#include <cassert>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

struct FrameLoopState;
struct LogState;
struct RandomState;
struct SceneManagerState;

class Engine {
public:
    using Install = void (*)();

    // The new engine becomes the current one; the one current before comes back when it is destroyed.
    Engine();
    // Unloads the scene first (its objects still reach every module on the way out), then frees the
    // modules in the reverse order of their creation, then the core.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine every subsystem works on. There must be one.
    static Engine& Current() {
        assert(current_ && "no engine: create an engine::Engine or call Engine::Start first");
        return *current_;
    }
    static bool exists() { return current_ != nullptr; }

    // The one reset between runs (app, tests, benchmarks): frees the engine an earlier Start made,
    // makes a fresh one and runs `installs` on it in order.
    static Engine& Start(std::initializer_list<Install> installs = {});
    // Frees the engine Start made; nothing when there is none.
    static void Stop();

    TimeState& time() { return time_; }
    ScreenState& screen() { return screen_; }
    ApplicationState& application() { return application_; }
    FrameLoopState& loop() { return *loop_; }
    LogState& log() { return *log_; }
    RandomState& random() { return *random_; }
    SceneManagerState& scenes() { return *scenes_; }

    // A module's state: made on first use, owned by this engine from then on. T is default-constructible.
    template <class T>
    T& Get();
    // The same without making it: null when the module never ran on this engine.
    template <class T>
    T* Find();

    // Held while the engine walks its objects and runs their code (hooks, callbacks, handlers).
    // Loads, resets and shutdowns asked for meanwhile wait until the outermost guard ends.
    class WalkGuard {
    public:
        WalkGuard() : engine_(Current()) { ++engine_.walkDepth_; }
        ~WalkGuard() {
            if (--engine_.walkDepth_ == 0 && !engine_.deferred_.empty() && !engine_.runningDeferred_)
                engine_.RunDeferred();
        }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        Engine& engine_;
    };
    // Whether running code on objects now could pull them from under a walk in progress.
    bool walking() const { return walkDepth_ > 0 || runningDeferred_; }
    // Runs `work` now, or when the walk in progress ends, after what was deferred before it.
    void RunWhenSafe(std::function<void()> work);

private:
    // Room for every kind of module state the engine's libraries define.
    static constexpr std::size_t kSlots = 64;
    static std::size_t NextSlotIndex() {
        assert(slotCount_ < kSlots && "more kinds of module state than Engine::kSlots");
        return slotCount_++;
    }
    template <class T>
    static std::size_t SlotIndex() {
        static const std::size_t index = NextSlotIndex();
        return index;
    }
    // Out of line and cold, so that Get stays a few inlined instructions.
    template <class T>
    [[gnu::noinline, gnu::cold]] T& Make(std::size_t index);
    void RunDeferred();

    static inline Engine* current_ = nullptr;
    static inline std::size_t slotCount_ = 0;

    Engine* previous_ = nullptr;
    TimeState time_{};
    ScreenState screen_{};
    ApplicationState application_{};
    std::unique_ptr<LogState> log_;
    std::unique_ptr<RandomState> random_;
    std::unique_ptr<FrameLoopState> loop_;
    std::unique_ptr<SceneManagerState> scenes_;
    void* slots_[kSlots] = {};             // by slot index
    void (*destroy_[kSlots])(void*) = {};  // how to free each
    std::vector<std::size_t> made_;        // slot indices in the order their modules were made
    int walkDepth_ = 0;
    bool runningDeferred_ = false;
    std::vector<std::function<void()>> deferred_;
};

template <class T>
T& Engine::Get() {
    const std::size_t i = SlotIndex<T>();
    if (slots_[i]) [[likely]]
        return *static_cast<T*>(slots_[i]);
    return Make<T>(i);
}

template <class T>
T* Engine::Find() {
    return static_cast<T*>(slots_[SlotIndex<T>()]);
}

template <class T>
T& Engine::Make(std::size_t i) {
    // Made before it is filed: its constructor may make other modules.
    T* object = new T();
    slots_[i] = object;
    destroy_[i] = [](void* p) { delete static_cast<T*>(p); };
    made_.push_back(i);
    return *object;
}

}  // namespace engine
