// The clean start every engine test fixture shares: no scene, no frame hooks, the clocks at zero,
// default screen, a quiet and empty log.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace testsupport {

inline void ResetEngine() {
    engine::Log::SetEcho(false);
    engine::SceneManager::Reset();
    engine::FrameLoop::ClearHooks();
    engine::Time::Reset();
    engine::Log::ClearHistory();
    engine::Application::ResetQuit();
    engine::Screen::SetResolution(1280, 720);
}

// Tears the scene down while the test's own objects (journals, counters) still exist.
inline void TearDownEngine() {
    engine::SceneManager::Reset();
    engine::FrameLoop::ClearHooks();
}

}  // namespace testsupport
