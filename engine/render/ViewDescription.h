// One camera's view as the back end draws it: where on the screen, its matrices, what it clears.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace engine {

class DrawList;

// Render fills one per camera; the back end never looks at the Camera itself.
struct ViewDescription {
    Rect pixelRect;                    // screen pixels, origin at the bottom left
    Matrix4x4 view{1.0f};              // world to view space
    Matrix4x4 projection{1.0f};
    Vector3 position{0.0f};            // the camera in world space
    bool clearColor = false;           // fill the rect with backgroundColor first
    bool clearDepth = false;
    bool drawSky = false;              // the frame's sky fills what the opaque objects leave
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool scene3D = false;              // a perspective view: drawn at the frame's render scale (interface views are not)
    // The sun's shadow map for this view (the main perspective camera, when the back end draws
    // shadows): what casts into it and the world-space disc it covers. Null: no shadows here.
    const DrawList* shadowCasters = nullptr;
    Vector3 shadowFocus{0.0f};
    float shadowRadius = 0.0f;         // world units
};

}  // namespace engine
