// The scene registry: each scene's builder lives in its own file.
#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"

namespace courier {

void BuildPlaceholderScene();

void RegisterScenes() {
    engine::SceneManager::Register("placeholder", BuildPlaceholderScene);
}

}  // namespace courier
