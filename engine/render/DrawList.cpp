// Draw list: layer and frustum culling, then a sort that groups state.
#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>

namespace engine {

namespace {
// Shown where a renderer has no material, so the fault is visible rather than silent.
const Material* MissingMaterial() {
    // Built on the first call and kept for the life of the program, so the raw pointer stored in a
    // DrawItem stays valid between frames.
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("Unlit/Color");
        mat->name = "Missing";
        mat->SetColor(Color(1, 0, 1, 1));
        return mat;
    }();
    return m.get();
}
// Stands in for a null material on text, where Collect picks it instead of the magenta one.
const Material* TextMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("GUI/Text Shader");
        mat->name = "Font Material";
        return mat;
    }();
    return m.get();
}
}  // namespace

// Matrices are indexed column first, so r0 to r3 gather the rows. A point is inside when -w <= x
// <= w in clip space, which gives r3 + r0 and r3 - r0, and likewise for y and z. With the identity
// matrix p[0] is (1, 0, 0, 1), that is x >= -1. The planes are not normalised, so only the sign of
// a distance, or a comparison scaled alike, means something.
void DrawList::FrustumPlanes(const Matrix4x4& m, Vector4 p[6]) {
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    p[0] = r3 + r0;
    p[1] = r3 - r0;
    p[2] = r3 + r1;
    p[3] = r3 - r1;
    p[4] = r3 + r2;
    p[5] = r3 - r2;
}

bool DrawList::Intersects(const Vector4 p[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(p[i]);
        // Half the box's size along n, scaled by n's length just as the distance below is. For
        // plane (1, 0, 0, 1) and extents of 1, a centre at x = -3 gives -2 < -1 and is rejected,
        // while x = -1.5 gives -0.5 and stays. A box outside the frustum but not wholly behind one
        // plane is also kept.
        const float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p[i].w < -r) return false;
    }
    return true;
}

// Fills every field except bounds, viewDepth and spansView, which the two builders set. On false
// the item may be half written and must be dropped.
bool DrawList::Collect(Renderer* r, DrawItem& out) const {
    if (!r->isActiveAndEnabled() || r->destroyPending() || &r->gameObject().scene() != &Scene::Loaded()) return false;
    out.renderer = r;
    out.mesh = nullptr;
    out.text = nullptr;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
        out.mesh = mr->drawnMesh();
        if (!out.mesh || out.mesh->indexCount() == 0) return false;
    } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
        if (tm->Layout().empty()) return false;
        out.text = tm;
    } else {
        return false;
    }
    const Material* m = r->sharedMaterial().get();
    if (!m) m = out.text ? TextMaterial() : MissingMaterial();
    out.material = m;
    out.shader = m->shader();
    out.queue = m->renderQueue();
    out.model = r->transform().localToWorldMatrix();
    return true;
}

// culledCount() counts frustum rejections only; renderers skipped by layer, shadowsOnly or Collect
// are not in it.
void DrawList::Build(const Camera& camera) {
    items_.clear();
    culled_ = 0;
    const Matrix4x4 view = camera.worldToCameraMatrix();
    Vector4 planes[6];
    // Projection times view maps world to clip space, so the planes come out in world space, as
    // the bounds are.
    FrustumPlanes(camera.projectionMatrix() * view, planes);
    for (Renderer* r : Renderer::All()) {
        if (r->shadowsOnly || !camera.SeesLayer(r->gameObject().layer())) continue;
        DrawItem item;
        if (!Collect(r, item)) continue;
        const Bounds b = r->bounds();
        if (!Intersects(planes, b)) {
            ++culled_;
            continue;
        }
        item.bounds = b;
        item.viewDepth = (view * Vector4(b.center, 1.0f)).z;
        // Opaque draws go nearest first, so what they hide fails the depth test before it is
        // shaded; what reaches behind the camera (the ground, the road and its markings) is drawn
        // after them, among itself in state order, which also keeps flat layers that lie too
        // close for the depth buffer far away (markings on the road) in the order they were made.
        const Vector3 axis(view[0][2], view[1][2], view[2][2]);
        // Half the box's length along the view axis. A centre 10 ahead with a reach of 12 starts
        // at -2, so it spans the view.
        const float reach = b.extents.x * std::abs(axis.x) + b.extents.y * std::abs(axis.y) + b.extents.z * std::abs(axis.z);
        item.spansView = item.viewDepth - reach < 0.0f;
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool ab = a.queue > 2500, bb = b.queue > 2500;
        // Opaque items come before blended ones; a queue of exactly 2500 is still opaque.
        if (ab != bb) return !ab;
        if (!ab) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.spansView != b.spansView) return b.spansView;
            // Both items agree on spansView here, so using depth for one group only keeps the
            // ordering consistent.
            if (!a.spansView && a.viewDepth != b.viewDepth) return a.viewDepth < b.viewDepth;
            if (a.shader->id() != b.shader->id()) return a.shader->id() < b.shader->id();
            if (a.material != b.material) return a.material->creationIndex() < b.material->creationIndex();
            const std::uint64_t ma = a.mesh ? a.mesh->creationIndex() : 0, mb = b.mesh ? b.mesh->creationIndex() : 0;
            if (ma != mb) return ma < mb;
            // std::sort is not stable, so creation order settles ties and keeps equal items from
            // swapping between frames.
            return a.renderer->creationIndex() < b.renderer->creationIndex();
        }
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        // Farther first, so a surface at depth 10 blends over one at 30; sortingOrder outranks
        // depth.
        if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
        return a.renderer->creationIndex() < b.renderer->creationIndex();
    });
}

// Ignores shadowsOnly, so renderers that Build leaves out still cast. Text and unlit materials do
// not.
void DrawList::BuildShadowCasters(const Vector3& focus, float radius) {
    items_.clear();
    culled_ = 0;
    const Bounds area(focus, Vector3(radius * 2.0f));
    for (Renderer* r : Renderer::All()) {
        if (!r->castShadows) continue;
        DrawItem item;
        if (!Collect(r, item) || !item.mesh || !item.shader->lit()) continue;
        item.bounds = r->bounds();
        if (!item.bounds.Intersects(area)) {
            ++culled_;
            continue;
        }
        // No camera is involved, but DrawItem has no default values, so both fields must be set.
        item.viewDepth = 0;
        item.spansView = false;
        items_.push_back(item);
    }
    // Grouping by mesh puts casters that share one next to each other.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh) return a.mesh->creationIndex() < b.mesh->creationIndex();
        return a.renderer->creationIndex() < b.renderer->creationIndex();
    });
}

}  // namespace engine
