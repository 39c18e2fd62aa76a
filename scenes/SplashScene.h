// The splash: the game's picture and title fading in over a dark screen, then the main menu.
#pragma once

namespace courier {

void BuildSplashScene();

}  // namespace courier
