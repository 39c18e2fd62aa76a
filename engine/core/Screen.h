// The screen the game draws on: size in pixels and orientation flags.
#pragma once

#include "engine/core/ScreenOrientation.h"
#include "engine/core/Engine.h"
#include "engine/core/ScreenState.h"

namespace engine {

class Screen {
public:
    static int width() { return state().width; }
    static int height() { return state().height; }
    static float dpi() { return state().dpi; }
    static bool fullScreen() { return state().fullScreen; }
    static ScreenOrientation orientation() { return state().orientation; }
    static bool autorotateToPortrait() { return state().autorotateToPortrait; }
    static bool autorotateToPortraitUpsideDown() { return state().autorotateToPortraitUpsideDown; }
    static bool autorotateToLandscapeLeft() { return state().autorotateToLandscapeLeft; }
    static bool autorotateToLandscapeRight() { return state().autorotateToLandscapeRight; }
    static int sleepTimeout() { return state().sleepTimeout; }
    // What covers the bottom of the screen now (the banner while it shows): interface anchored at the
    // bottom stays above it. Pixels from the bottom left; zero width and height when nothing does.
    static Rect covered() { return state().covered; }
    static void SetCovered(const Rect& r) { state().covered = r; }
    // Whether the window presents without waiting for the refresh (its swap interval 0) from the
    // next swap on, over its own vsync setting; off gives that setting back.
    static bool vsyncSuspended() { return state().vsyncSuspended; }
    static void SuspendVsync(bool on) { state().vsyncSuspended = on; }

    static void SetResolution(int width, int height) {
        state().width = width;
        state().height = height;
    }
    static void SetDpi(float dpi) { state().dpi = dpi; }
    static void SetFullScreen(bool on) { state().fullScreen = on; }
    static void SetOrientation(ScreenOrientation o) { state().orientation = o; }
    static void SetAutorotateToPortrait(bool on) { state().autorotateToPortrait = on; }
    static void SetAutorotateToPortraitUpsideDown(bool on) { state().autorotateToPortraitUpsideDown = on; }
    static void SetAutorotateToLandscapeLeft(bool on) { state().autorotateToLandscapeLeft = on; }
    static void SetAutorotateToLandscapeRight(bool on) { state().autorotateToLandscapeRight = on; }
    static void SetSleepTimeout(int timeout) { state().sleepTimeout = timeout; }

    // Hands out the live struct, not a copy, so a write through this reference shows in the
    // getters at once. Don't keep the reference when the current Engine may change.
    static ScreenState& state() { return Engine::Current().screen(); }
};

}  // namespace engine
