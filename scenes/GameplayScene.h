// The "gameplay" driving screen: the three vehicles, the 60 course slots, delivery loads, the HUD
// and popups, the chase camera and the skies, all built from data.
#pragma once

namespace courier {

// Reads assets/vehicles.json and assets/courses/levels.json (and the chosen level's course file).
void BuildGameplayScene();

}  // namespace courier
