// The level controller's start and its level-end calls.
#include "game/gameplay.h"

#include "engine/core/Time.h"

namespace courier {

void gameplay::Awake() {
    isGameStopped = false;
    engine::Time::SetTimeScale(1.0f);
}

void gameplay::showLevelCleared() {
    if (isGameStopped) return;
    isGameStopped = true;
}

void gameplay::showLevelFailed() {
    if (isGameStopped) return;
    isGameStopped = true;
}

void gameplay::ResetStatics() { isGameStopped = false; }

}  // namespace courier
