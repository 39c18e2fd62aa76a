// The main menu: backdrop and title, the main buttons, the game-mode popup, the leaderboards, the
// cross-promotion panel and the loading panel. Built the same under "menu" and "mainmenu".
#pragma once

namespace courier {

void BuildMenuScene();

}  // namespace courier
