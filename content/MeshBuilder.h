// Collects coloured triangles for procedural meshes; the same arrays can feed a render mesh and a mesh collider.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace courier {

class MeshBuilder {
public:
    // A triangle facing `outward` (its winding is chosen to face that way). Flat-shaded: its own vertices.
    void AddTriangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                     const engine::Color& colour, const engine::Vector3& outward);
    // A quad a-b-c-d (in order around its edge) facing `outward`.
    void AddQuad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
                 const engine::Color& colour, const engine::Vector3& outward);
    // A box with its centre, full size and rotation.
    void AddBox(const engine::Vector3& center, const engine::Vector3& size, const engine::Color& colour,
                const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0));
    // A cylinder along the x axis: tread of `tread` colour, caps of `cap` colour.
    void AddCylinderX(const engine::Vector3& center, float radius, float width, int segments,
                      const engine::Color& tread, const engine::Color& cap);
    // An upright cylinder standing on `base`: a smooth side of `side` colour (its vertices shared, so it
    // shades round however few segments) and a flat top of `top` colour.
    void AddCylinderY(const engine::Vector3& base, float radius, float height, int segments, const engine::Color& side,
                      const engine::Color& top);
    // A ring (torus) about the y axis.
    void AddTorusY(const engine::Vector3& center, float ringRadius, float tubeRadius, int ringSegments,
                   int tubeSegments, const engine::Color& colour);

    // Shared-vertex grid rows for smooth surfaces: a strip of quads between two rows of points,
    // rows given in the same order; faces towards `up` side (+y for ground).
    void AddStrip(const std::vector<engine::Vector3>& rowA, const std::vector<engine::Vector3>& rowB,
                  const std::vector<engine::Color>& coloursA, const std::vector<engine::Color>& coloursB);

    // Turns everything added so far about the origin.
    void Transform(const engine::Quaternion& rotation);
    // Adds another builder's triangles scaled, turned and moved: `at + rotation * (scale * v)`.
    void Append(const MeshBuilder& part, const engine::Vector3& at, const engine::Quaternion& rotation, float scale = 1.0f);

    std::shared_ptr<engine::Mesh> ToMesh(const char* name) const;
    // The same triangles cut into squares of `size` world units on the ground (each triangle goes to
    // the square its centre is in), so the renderer can leave out the squares it doesn't see. Each
    // piece keeps the normals of the whole surface, so the cuts shade as no seam at all.
    std::vector<std::shared_ptr<engine::Mesh>> ToTiles(const char* name, float size) const;

    const std::vector<engine::Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }

private:
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, const engine::Vector3& outward);
    std::uint32_t Vertex(const engine::Vector3& p, const engine::Color& colour);

    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Color> colours_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace courier
