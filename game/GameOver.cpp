// Leaving the course's volume ends the level as failed.
#include "game/GameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/controls.h"
#include "game/gameplay.h"

namespace courier {

// Clears the class-wide pause and stop flags on waking, finds the level controller at start, and
// tells it the level failed on leaving the volume.
void GameOver::Awake() {
    controls::isPaused = false;
    gameplay::isGameStopped = false;
}

void GameOver::Start() {
    if (engine::GameObject* so = engine::GameObject::Find("scriptObject")) objGame = so->GetComponent<gameplay>();
    if (!objGame) engine::Log::Error("GameOver: no gameplay on \"scriptObject\"");
}

void GameOver::OnTriggerExit(engine::Collider& other) {
    // Once the game is stopped an exit is ignored, so it can't report a failure then.
    if (other.gameObject().name() != "exitcollider" || gameplay::isGameStopped) return;
    if (gameplay* game = objGame.get()) game->showLevelFailed();
}

}  // namespace courier
