// The two class-wide flags the chase camera and the spinning props stand still by.
#pragma once

namespace courier {

// The game names them gameplay::isGameStopped and controls::isPaused and owns their meaning;
// they are held here so the vehicle reads them without depending on the game.
struct DriveState {
    static inline bool levelStopped = false;  // the current level has ended, cleared or failed
    static inline bool paused = false;        // the HUD's pause flag
};

}  // namespace courier
