// Following the scene's sky with its lighting.
#include "scenes/SkyLighting.h"

#include "content/Skies.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace courier {

void SkyLighting::Follow() {
    const std::shared_ptr<engine::Material>& sky = engine::RenderSettings::skybox();
    // Repeated calls cost little, since a sky already applied returns here. The weak reference
    // doesn't keep an old sky alive, and once expired it can't match the current one.
    if (!sky || applied_.lock() == sky) return;
    ApplySkyLighting(*sky);
    applied_ = sky;
}

void BuildSunAndSky() {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    engine::RenderSettings::SetSun(light);
    engine::RenderSettings::SetSkybox(LoadSkies().front());
    // Lit at once, without waiting for the first Follow. LoadSkies must give at least one sky.
    ApplySkyLighting(*LoadSkies().front());
    sun->AddComponent<SkyLighting>();
    engine::RenderSettings::SetShadowDistance(70.0f);
}

}  // namespace courier
