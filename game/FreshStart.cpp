// A fresh engine and fresh class-wide values, in that order (the values may refer to nothing of the old engine).
#include "game/FreshStart.h"

#include "game/SharedState.h"

namespace courier {

engine::Engine& StartFresh(std::initializer_list<engine::Engine::Install> installs) {
    engine::Engine& e = engine::Engine::Start(installs);
    ResetSharedState();
    return e;
}

}  // namespace courier
