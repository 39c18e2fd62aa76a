// Keeps the scene's sun, ambient light and fog matched to its sky material; the driving scenes' sun.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>

namespace courier {

// The level controller picks the sky when it starts; this follows whichever sky is set, every
// frame before anything is drawn, so the light and fog never disagree with the sky.
class SkyLighting : public engine::Component {
public:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }

    const char* typeName() const override { return "SkyLighting"; }

private:
    void Follow();

    std::weak_ptr<engine::Material> applied_;
};

// The driving scenes' sun ("Sun", the render settings' directional light, with a SkyLighting),
// the first sky of the sky table with its lighting, and the shadow distance. The level controller
// picks the level's sky when it starts.
void BuildSunAndSky();

}  // namespace courier
