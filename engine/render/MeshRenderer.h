// Draws the MeshFilter's mesh on the same object with the renderer's material.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    MeshRenderer(const MeshRenderer&) = default;

    // The mesh bounds moved into the world; a point at the object's position without a mesh.
    Bounds bounds() const override;
    // The mesh drawn (the MeshFilter's), or nullptr.
    const Mesh* drawnMesh() const;

    const char* typeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
