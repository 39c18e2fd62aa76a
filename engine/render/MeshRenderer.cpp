// Mesh renderer bounds.
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

// Fetches the MeshFilter's shared mesh anew on each call, so a swapped mesh shows at once; the
// world bounds are derived from that same mesh.
const Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = drawnMesh();
    if (!m) return Bounds(transform().position(), Vector3(0));
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
