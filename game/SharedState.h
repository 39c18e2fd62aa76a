// One call that puts every class-wide value of the game back to its start-of-process value.
#pragma once

namespace courier {

// For tests and for a fresh start of the game flow; a scene load never calls it.
void ResetSharedState();

}  // namespace courier
