// The game's one reset between runs (the app, tests, benchmarks): a fresh engine and the game's
// class-wide values at their start.
#pragma once

#include "engine/core/Engine.h"

#include <initializer_list>

namespace courier {

// Frees the engine an earlier start made, makes a fresh one, runs `installs` on it in order and
// puts every class-wide value of the game back to its start.
engine::Engine& StartFresh(std::initializer_list<engine::Engine::Install> installs = {});

}  // namespace courier
