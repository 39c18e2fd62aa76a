// Render settings defaults and the gradient sky helper.
#include "engine/render/RenderSettings.h"

namespace engine {

// Resetting swaps in a freshly constructed state, which also drops the sky material and the sun;
// the gradient helper only builds a material, and SetSkybox must install it.
void RenderSettings::Reset() { state() = RenderSettingsState{}; }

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
