// The scene registry: each scene's builder lives in its own file.
#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"

#include <string>
#include "game/SceneNames.h"
#include "scenes/CarSelectionScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SplashScene.h"
#include "scenes/TestDriveScene.h"

namespace courier {

void BuildPlaceholderScene();

void RegisterScenes() {
    engine::SceneManager::Register("placeholder", BuildPlaceholderScene);
    engine::SceneManager::Register("testdrive", BuildTestDriveScene);
    engine::SceneManager::Register("gameplay", BuildGameplayScene);
    engine::SceneManager::Register(std::string(SceneNames::splash), BuildSplashScene);
    // One main menu under both of its names.
    engine::SceneManager::Register(std::string(SceneNames::menu), BuildMenuScene);
    engine::SceneManager::Register(std::string(SceneNames::mainmenu), BuildMenuScene);
    engine::SceneManager::Register(std::string(SceneNames::carselection), BuildCarSelectionScene);
}

}  // namespace courier
