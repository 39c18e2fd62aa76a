// The engine context: its making, its teardown in a safe order, and the work deferred past a walk.
#include "engine/core/Engine.h"

#include "engine/core/FrameLoopState.h"
#include "engine/core/Log.h"
#include "engine/core/LogState.h"
#include "engine/core/RandomState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManagerState.h"

#include <exception>
#include <string>

namespace engine {

namespace {
// The engine Start made; freed by Stop or the next Start, never by a static destructor.
Engine* started = nullptr;
}  // namespace

Engine::Engine()
    : previous_(current_),
      log_(std::make_unique<LogState>()),
      random_(std::make_unique<RandomState>()),
      loop_(std::make_unique<FrameLoopState>()),
      scenes_(std::make_unique<SceneManagerState>()) {
    current_ = this;
}

Engine::~Engine() {
    assert(walkDepth_ == 0 && "an engine can't be freed from code it is running");
    Engine* const outer = current_;
    current_ = this;
    // Objects first: their OnDisable/OnDestroy still reach the modules they registered with.
    // Loads they ask for on the way out have no engine left to run in.
    ++walkDepth_;
    scenes_->loaded->DestroyAll();
    --walkDepth_;
    if (!deferred_.empty()) Log::Warning("Scene changes asked for while the engine shut down were dropped");
    deferred_.clear();
    while (!made_.empty()) {
        const std::size_t i = made_.back();
        made_.pop_back();
        void* const object = slots_[i];
        slots_[i] = nullptr;
        destroy_[i](object);  // may make a module again: the loop frees that one too
    }
    scenes_.reset();
    loop_.reset();
    random_.reset();
    log_.reset();
    // Engines nest: the one current before this one comes back.
    current_ = outer == this ? previous_ : outer;
}

Engine& Engine::Start(std::initializer_list<Install> installs) {
    Stop();
    started = new Engine();
    for (Install install : installs) install();
    return *started;
}

void Engine::Stop() {
    Engine* e = started;
    started = nullptr;
    delete e;
}

void Engine::RunWhenSafe(std::function<void()> work) {
    if (!walking()) {
        work();
        return;
    }
    deferred_.push_back(std::move(work));
}

void Engine::RunDeferred() {
    runningDeferred_ = true;
    // Index loop: deferred work may defer more, which runs after it, in order.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        const std::function<void()> work = std::move(deferred_[i]);
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("A deferred scene change threw: ") + e.what());
        } catch (...) {
            Log::Error("A deferred scene change threw");
        }
    }
    deferred_.clear();
    runningDeferred_ = false;
}

}  // namespace engine
