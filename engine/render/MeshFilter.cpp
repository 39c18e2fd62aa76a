// The per-object mesh copy.
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh_ = sharedMesh_ ? std::make_shared<Mesh>(*sharedMesh_) : Mesh::Create();
        ownsMesh_ = true;
    }
    return sharedMesh_;
}

}  // namespace engine
