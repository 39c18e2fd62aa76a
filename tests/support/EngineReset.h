// The clean start every engine test fixture shares: a fresh engine (no scene, no frame hooks, the
// clocks at zero, default screen, an empty log) that writes nothing to stderr.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <initializer_list>

namespace testsupport {

inline void Quiet() { engine::Log::SetEcho(false); }

// A fresh engine, then `installs` in order.
inline void ResetEngine(std::initializer_list<engine::Engine::Install> installs = {}) {
    engine::Engine::Start({Quiet});
    for (engine::Engine::Install install : installs) install();
}

// Tears the scene down while the test's own objects (journals, counters) still exist, and leaves a
// fresh engine for whatever runs next.
inline void TearDownEngine() { ResetEngine(); }

}  // namespace testsupport
