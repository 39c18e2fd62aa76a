// Scene-wide look: sky material, ambient light, fog and the sun. Scene builders set these.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/FogMode.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettingsState.h"

#include <memory>

namespace engine {

class RenderSettings {
public:
    // The sky drawn by cameras that clear with Skybox ("Skybox/Gradient": "_SkyTint" at the top,
    // "_HorizonColor" at the horizon, "_GroundColor" below it). Without one they clear to their
    // background colour.
    static const std::shared_ptr<Material>& skybox() { return state().skybox; }
    static void SetSkybox(std::shared_ptr<Material> m) { state().skybox = std::move(m); }
    static const Color& ambientLight() { return state().ambientLight; }
    static void SetAmbientLight(const Color& c) { state().ambientLight = c; }
    static float ambientIntensity() { return state().ambientIntensity; }
    static void SetAmbientIntensity(float v) { state().ambientIntensity = v; }
    static bool fog() { return state().fog; }
    static void SetFog(bool on) { state().fog = on; }
    static FogMode fogMode() { return state().fogMode; }
    static void SetFogMode(FogMode m) { state().fogMode = m; }
    static const Color& fogColor() { return state().fogColor; }
    static void SetFogColor(const Color& c) { state().fogColor = c; }
    static float fogStartDistance() { return state().fogStartDistance; }  // world units from the camera
    static void SetFogStartDistance(float d) { state().fogStartDistance = d; }
    static float fogEndDistance() { return state().fogEndDistance; }  // world units
    static void SetFogEndDistance(float d) { state().fogEndDistance = d; }
    static float fogDensity() { return state().fogDensity; }  // exponential modes
    static void SetFogDensity(float d) { state().fogDensity = d; }
    // The directional light used as the sun; when unset the first enabled directional Light is used.
    static const Ref<Light>& sun() { return state().sun; }
    static void SetSun(Ref<Light> light) { state().sun = std::move(light); }
    // World units around the main camera that the sun's shadow map covers.
    static float shadowDistance() { return state().shadowDistance; }
    static void SetShadowDistance(float d) { state().shadowDistance = d; }
    // Texels along each side of the sun's shadow map; 0 turns shadows off.
    static int shadowResolution() { return state().shadowResolution; }
    static void SetShadowResolution(int texels) { state().shadowResolution = texels; }

    // Back to the defaults above (scene loads and test fixtures).
    static void Reset();
    // A "Skybox/Gradient" material with the given colours.
    static std::shared_ptr<Material> MakeGradientSky(const Color& top, const Color& horizon, const Color& ground);

    static RenderSettingsState& state() { return Engine::Current().Get<RenderSettingsState>(); }
};

}  // namespace engine
