// Base of everything drawn in the camera pass: enabled state, world bounds, material, shadow flags.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& o);  // shares the material; a copy owns no instance of its own yet
    ~Renderer() override;

    // The material as shared with other renderers; changing it changes all of them.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: on first use a copy of the shared one is made and put in its place.
    // nullptr (and a log line) when the renderer has no material at all.
    std::shared_ptr<Material> material();
    // Puts `m` in place as this renderer's own material (no copy is made of it later).
    void SetMaterial(std::shared_ptr<Material> m);

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;

    bool castShadows = true;
    bool receiveShadows = true;
    // Drawn into the sun's shadow map only, never by a camera: a simpler stand-in casts the shadow of
    // a detailed mesh that casts none itself.
    bool shadowsOnly = false;
    // Within a render queue, lower sorting orders draw first (blended objects: before distance).
    int sortingOrder = 0;

    // Every live renderer, in creation order (the draw list filters active and enabled ones).
    static const std::vector<Renderer*>& All();

    const char* typeName() const override { return "Renderer"; }

private:
    std::shared_ptr<Material> sharedMaterial_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
