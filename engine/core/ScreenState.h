// The screen's values; default member values are the start of a run.
#pragma once

#include "engine/core/ScreenOrientation.h"
#include "engine/math/Rect.h"

namespace engine {

struct ScreenState {
    int width = 1280;  // pixels
    int height = 720;
    float dpi = 96.0f;
    bool fullScreen = false;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    int sleepTimeout = -2;  // system setting
    // The strip at the bottom that something above the game covers (the ad banner on Android), in
    // screen pixels from the bottom left; empty when nothing does.
    Rect covered{0, 0, 0, 0};
    // Presenting without waiting for the display's refresh, whatever the window's own vsync setting:
    // a frame's time is then its work (the graphics setting measures that). The window follows at
    // its next swap.
    bool vsyncSuspended = false;
};

}  // namespace engine
