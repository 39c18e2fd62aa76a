// The screen's values; default member values are the start of a run.
#pragma once

#include "engine/core/ScreenOrientation.h"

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
};

}  // namespace engine
