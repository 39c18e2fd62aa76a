// What a frame is drawn with: the screen's size and the scene's look, handed to the back end.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/FogMode.h"

namespace engine {

class Material;

// Render fills one from the screen, RenderSettings and the sun at the start of every frame, so a
// back end reads no engine state of its own.
struct FrameDescription {
    int width = 0;   // the screen, pixels
    int height = 0;  // the screen, pixels
    // Drawn by views with drawSky ("Skybox/Gradient"; another shader gives a flat sky of its colour).
    const Material* skybox = nullptr;
    Color ambient{0.0f, 0.0f, 0.0f, 1.0f};  // ambient light times its intensity
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fogStartDistance = 0.0f;  // world units from the camera
    float fogEndDistance = 0.0f;    // world units
    float fogDensity = 0.0f;        // exponential modes
    // The sun: black light going straight down when there is none.
    Vector3 sunDirection{0.0f, -1.0f, 0.0f};  // unit vector, the way its light travels
    Color sunColor{0.0f, 0.0f, 0.0f, 1.0f};   // colour times intensity
    float sunShadowStrength = 0.0f;           // 0 (no shadows) .. 1 (full darkening)
    int shadowResolution = 0;                 // texels per side of the sun's shadow map; 0 turns shadows off
    int shadowTaps = 4;                       // lookups per shadowed fragment: 1 (hard edge) or 4 (soft)
    int samples = 0;                          // multisampling: 0 or 1 off, else samples per pixel
    float renderScale = 1.0f;                 // 3D views drawn at this share of the screen's pixels, then scaled up
};

}  // namespace engine
