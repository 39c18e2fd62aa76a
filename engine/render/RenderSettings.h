// Scene-wide look: sky material, ambient light, fog and the sun. Scene builders set these.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    // The sky drawn by cameras that clear with Skybox ("Skybox/Gradient": "_SkyTint" at the top,
    // "_HorizonColor" at the horizon, "_GroundColor" below it). Without one they clear to their
    // background colour.
    static inline std::shared_ptr<Material> skybox;
    static inline Color ambientLight{0.42f, 0.45f, 0.50f, 1.0f};
    static inline float ambientIntensity = 1.0f;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.75f, 0.82f, 0.90f, 1.0f};
    static inline float fogStartDistance = 60.0f;   // world units from the camera
    static inline float fogEndDistance = 400.0f;    // world units
    static inline float fogDensity = 0.01f;         // exponential modes
    // The directional light used as the sun; when unset the first enabled directional Light is used.
    static inline Ref<Light> sun;
    // World units around the main camera that the sun's shadow map covers.
    static inline float shadowDistance = 60.0f;
    // Texels along each side of the sun's shadow map; 0 turns shadows off.
    static inline int shadowResolution = 1024;

    // Back to the defaults above (scene loads and test fixtures).
    static void Reset();
    // A "Skybox/Gradient" material with the given colours.
    static std::shared_ptr<Material> MakeGradientSky(const Color& top, const Color& horizon, const Color& ground);
};

}  // namespace engine
