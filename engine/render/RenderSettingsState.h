// The scene-wide look's values; default member values are the start of a run.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/FogMode.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

struct RenderSettingsState {
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.42f, 0.45f, 0.50f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.75f, 0.82f, 0.90f, 1.0f};
    float fogStartDistance = 60.0f;  // world units from the camera
    float fogEndDistance = 400.0f;   // world units
    float fogDensity = 0.01f;        // exponential modes
    Ref<Light> sun;
    float shadowDistance = 60.0f;  // world units
    int shadowResolution = 2048;   // texels per side; 0 turns shadows off
};

}  // namespace engine
