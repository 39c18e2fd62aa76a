// Registers every scene builder of the game under its scene name.
#pragma once

namespace courier {

void RegisterScenes();

}  // namespace courier
