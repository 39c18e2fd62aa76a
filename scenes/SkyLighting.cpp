// Following the scene's sky with its lighting.
#include "scenes/SkyLighting.h"

#include "engine/render/RenderSettings.h"
#include "content/Skies.h"

namespace courier {

void SkyLighting::Follow() {
    const std::shared_ptr<engine::Material>& sky = engine::RenderSettings::skybox();
    if (!sky || applied_.lock() == sky) return;
    ApplySkyLighting(*sky);
    applied_ = sky;
}

}  // namespace courier
