// The scene registry: each scene's builder lives in its own file.
#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/TestDriveScene.h"

namespace courier {

void BuildPlaceholderScene();

void RegisterScenes() {
    engine::SceneManager::Register("placeholder", BuildPlaceholderScene);
    engine::SceneManager::Register("testdrive", BuildTestDriveScene);
    engine::SceneManager::Register("gameplay", BuildGameplayScene);
}

}  // namespace courier
