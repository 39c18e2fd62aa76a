// The main menu: backdrop and title, the main buttons, the game-mode popup, the leaderboards, the
// cross-promotion panel and the loading panel. Built the same under "menu" and "mainmenu".
#pragma once

#include <functional>
#include <vector>

namespace courier {

void BuildMenuScene();
// The menu's pictures drawn ahead (by the splash), one job each, at the sizes its build asks for.
void QueueMenuArt(std::vector<std::function<void()>>& jobs);

}  // namespace courier
