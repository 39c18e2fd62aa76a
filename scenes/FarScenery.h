// Leaves out of the picture the scenery tiles that lie wholly beyond the fog, where they would
// only be drawn to be painted over.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace courier {

// On a course's root: each frame, once the camera has moved, switches each tile's renderer off
// while the main camera is farther from every point of the tile than the fog's end (or, without
// fog, the camera's far plane), and on again when it comes nearer.
class FarScenery : public engine::Component {
public:
    FarScenery() { executionOrder = 10000; }  // after the chase camera's LateUpdate
    FarScenery(const FarScenery&) = default;

    void Add(engine::Renderer& tile);
    std::size_t visible() const { return visible_; }

    void LateUpdate() override;

    const char* typeName() const override { return "FarScenery"; }

private:
    struct Tile {
        engine::Ref<engine::Renderer> renderer;
        engine::Bounds bounds;
    };
    std::vector<Tile> tiles_;
    std::size_t visible_ = 0;
};

}  // namespace courier
