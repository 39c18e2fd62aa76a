// Render settings defaults and the gradient sky helper.
#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
    skybox.reset();
    ambientLight = Color(0.42f, 0.45f, 0.50f, 1.0f);
    ambientIntensity = 1.0f;
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = Color(0.75f, 0.82f, 0.90f, 1.0f);
    fogStartDistance = 60.0f;
    fogEndDistance = 400.0f;
    fogDensity = 0.01f;
    sun.reset();
    shadowDistance = 60.0f;
    shadowResolution = 1024;
}

std::shared_ptr<Material> RenderSettings::MakeGradientSky(const Color& top, const Color& horizon,
                                                          const Color& ground) {
    auto m = Material::Create("Skybox/Gradient");
    m->name = "Sky";
    m->SetColor("_SkyTint", top);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_GroundColor", ground);
    return m;
}

}  // namespace engine
