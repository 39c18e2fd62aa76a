// The engine-wide game-services instance and the delivery of answers on a later frame.
#include "engine/services/GameServices.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/LocalGameServices.h"

#include <exception>
#include <utility>

namespace engine {

namespace {

// The delivery hook of the current engine.
struct HookState {
    int id = 0;
    bool installed = false;
};

std::unique_ptr<GameServices>& Instance() {
    static std::unique_ptr<GameServices> instance;
    return instance;
}

}  // namespace

GameServices::~GameServices() {
    if (!pending_.empty())
        Log::Warning("game services: " + std::to_string(pending_.size()) + " calls closed before their answer came");
}

GameServices& GameServices::Get() {
    std::unique_ptr<GameServices>& i = Instance();
    if (!i) i = std::make_unique<LocalGameServices>();
    return *i;
}

void GameServices::Open(const std::string& dir) {
    auto local = std::make_unique<LocalGameServices>();
    local->Open(dir);
    Instance() = std::move(local);
}

void GameServices::Close() { Instance().reset(); }

void GameServices::Use(std::unique_ptr<GameServices> services) { Instance() = std::move(services); }

void GameServices::Install() {
    // One hook per engine; removing first brings it back after FrameLoop::ClearHooks dropped it.
    HookState& h = Engine::Current().Get<HookState>();
    if (h.installed) FrameLoop::RemoveHook(h.id);
    // After the devices have been read, before anything of the frame runs.
    h.id = FrameLoop::AddHook(FramePhase::PollInput, [] { DeliverAnswers(); }, 150);
    h.installed = true;
}

void GameServices::DeliverAnswers() {
    if (GameServices* i = Instance().get()) i->Deliver();
}

void GameServices::Answer(std::function<void()> answer) { pending_.push_back({Time::frameCount(), std::move(answer)}); }

void GameServices::Deliver() {
    // Only calls of an earlier frame; an answer that calls again waits for the frame after.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame < Time::frameCount()) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        try {
            if (p.answer) p.answer();
        } catch (const std::exception& e) {
            Log::Error(std::string("game services: a completion threw: ") + e.what());
        } catch (...) {
            Log::Error("game services: a completion threw");
        }
    }
}

}  // namespace engine
