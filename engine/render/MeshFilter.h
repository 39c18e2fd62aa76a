// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : sharedMesh_(std::move(m)) {}
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh_(o.sharedMesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        sharedMesh_ = std::move(m);
        ownsMesh_ = false;
    }
    // This object's own mesh: a copy of the shared one on first use (an empty mesh if there is none).
    std::shared_ptr<Mesh> mesh();
    // Puts `m` in place as this object's own mesh.
    void SetMesh(std::shared_ptr<Mesh> m) {
        sharedMesh_ = std::move(m);
        ownsMesh_ = sharedMesh_ != nullptr;
    }

    const char* typeName() const override { return "MeshFilter"; }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    bool ownsMesh_ = false;
};

}  // namespace engine
