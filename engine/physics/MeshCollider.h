// A static triangle mesh collider from vertex and index arrays (local space).
#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Only static: a mesh collider under a non-kinematic Rigidbody is left out of the body, with a
// warning. Rays hit both faces of a triangle.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderType::Mesh) {}

    // Copies the arrays; three indices make one triangle. Returns false, logs why, and leaves the
    // collider empty when the data is unusable (index count not a multiple of 3, index out of
    // range, a non-finite vertex).
    bool SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    const char* typeName() const override { return "MeshCollider"; }

protected:
    Bounds localBounds() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    Bounds localBounds_;
};

}  // namespace engine
