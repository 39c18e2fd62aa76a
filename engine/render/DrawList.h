// What one camera draws this frame: visible renderers, culled by layer and frustum, sorted.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Renderer;
class Mesh;
class Material;
class Shader;
class TextMesh;

struct DrawItem {
    const Renderer* renderer;
    const Mesh* mesh;          // null for text
    const TextMesh* text;      // null for meshes
    const Material* material;  // never null (a fallback material when the renderer has none)
    const Shader* shader;
    Matrix4x4 model;
    Bounds bounds;    // world space
    float viewDepth;  // distance along the camera's forward axis
    bool spansView;   // the bounds reach behind the camera (the ground, the road)
    int queue;
};

class DrawList {
public:
    // Opaque items (queue up to 2500) by queue, nearest first, then those reaching behind the camera
    // by shader, material and mesh, so state changes are few;
    // then blended items by queue, sorting order and from far to near.
    void Build(const Camera& camera);
    // Every shadow caster near `focus` for the sun's shadow map (layer masks do not apply).
    void BuildShadowCasters(const Vector3& focus, float radius);

    const std::vector<DrawItem>& items() const { return items_; }
    int culledCount() const { return culled_; }

    // Six planes (a, b, c, d; inside when a*x + b*y + c*z + d >= 0) of a view-projection matrix.
    static void FrustumPlanes(const Matrix4x4& viewProjection, Vector4 planes[6]);
    static bool Intersects(const Vector4 planes[6], const Bounds& b);

private:
    bool Collect(Renderer* r, DrawItem& out) const;
    std::vector<DrawItem> items_;
    int culled_ = 0;
};

}  // namespace engine
