// Renderer materials and the registry the draw list walks.
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// Every live Renderer of the engine, in creation order.
struct RendererRegistry {
    std::vector<Renderer*> all;
};
std::vector<Renderer*>& Registry() { return Engine::Current().Get<RendererRegistry>().all; }
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::Renderer(const Renderer& o)
    : Component(o), castShadows(o.castShadows), receiveShadows(o.receiveShadows), sortingOrder(o.sortingOrder),
      sharedMaterial_(o.sharedMaterial_) {
    Registry().push_back(this);
}

Renderer::~Renderer() {
    // From the back: an unload destroys the last-made first, so this search stays short.
    auto& r = Registry();
    auto it = std::find(r.rbegin(), r.rend(), this);
    if (it != r.rend()) r.erase(std::next(it).base());
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterial_ = std::move(m);
    ownsMaterial_ = false;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterial_ = std::move(m);
    ownsMaterial_ = sharedMaterial_ != nullptr;
}

std::shared_ptr<Material> Renderer::material() {
    if (!sharedMaterial_) {
        Log::Warning(std::string(typeName()) + " on \"" + gameObject().name() + "\" has no material");
        return nullptr;
    }
    if (!ownsMaterial_) {
        auto copy = std::make_shared<Material>(*sharedMaterial_);
        copy->name = sharedMaterial_->name + " (Instance)";
        sharedMaterial_ = std::move(copy);
        ownsMaterial_ = true;
    }
    return sharedMaterial_;
}

}  // namespace engine
