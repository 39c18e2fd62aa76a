// Lights and the choice of the sun.
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>

namespace engine {

namespace {
// Every live Light of the engine, in creation order.
struct LightRegistry {
    std::vector<Light*> all;
};
std::vector<Light*>& Registry() { return Engine::Current().Get<LightRegistry>().all; }
// Both ways of choosing a sun go through this test, so a disabled, dying or other-scene light
// cannot win by either.
bool Shines(const Light* l) {
    return l->isActiveAndEnabled() && !l->destroyPending() && &l->gameObject().scene() == &Scene::Loaded();
}
}  // namespace

Light::Light() { Registry().push_back(this); }
Light::Light(const Light& o)
    : Component(o), type(o.type), color(o.color), intensity(o.intensity), shadows(o.shadows),
      shadowStrength(o.shadowStrength) {
    Registry().push_back(this);
}
Light::~Light() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Light* Light::sun() {
    // The assigned sun is taken whatever its type; if it does not shine, the search below runs as
    // though none were set.
    if (Light* s = RenderSettings::sun().get(); s && Shines(s)) return s;
    Light* best = nullptr;
    // The lowest creation index wins, so the choice stays the same from frame to frame whatever
    // the registry order.
    for (Light* l : Registry())
        if (l->type == LightType::Directional && Shines(l) && (!best || l->creationIndex() < best->creationIndex()))
            best = l;
    return best;
}

}  // namespace engine
