// Triangle mesh: positions, texture coordinates, colours, normals, indices and bounds.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Mesh : public Object {
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;  // a new object with the same data

    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
    // Unit primitives centred on the origin, for scenes and tests: a cube of size 1, and a
    // 1x1 quad in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> Quad();
    // A flat grid of size x size world units in the xz plane, facing +y.
    static std::shared_ptr<Mesh> Plane(float size, int divisions = 1);

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    // Vertex colours kept as bytes instead (procedural meshes with many vertices): a mesh has one
    // of the two, setting either clears the other.
    const std::vector<Color32>& colors32() const { return colors32_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setting the vertices recalculates the bounds. uv, colors and normals are used when their count
    // matches the vertex count, else ignored by the renderer (white / (0,0) / flat).
    void SetVertices(std::vector<Vector3> v);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    void SetColors32(std::vector<Color32> c);
    void SetNormals(std::vector<Vector3> n);
    // Indices three by three; a count that is not a multiple of 3 or an index outside the vertices is
    // refused with a log line and the triangles stay as they were. Returns whether they were taken.
    bool SetTriangles(std::vector<int> t);
    // The same, copied into the mesh's own storage: no allocation once the counts are unchanged, for
    // meshes rewritten every frame (sprite quads).
    void SetVertices(std::span<const Vector3> v);
    void SetUVs(std::span<const Vector2> uv);
    void SetColors(std::span<const Color> c);
    bool SetTriangles(std::span<const int> t);
    void Clear();

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: face normals (left-handed winding: clockwise seen from the front) summed per vertex.
    void RecalculateNormals();
    // The same normals for any vertices and triangles, into `out` (the renderer's, for meshes that
    // keep none).
    static void SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles,
                              std::vector<Vector3>& out);

    // Grows on every change, so the GPU copy is replaced only when the mesh changed.
    std::uint64_t version() const { return version_; }

private:
    // Indices three by three, each naming a vertex; logs why not.
    bool TrianglesFit(std::span<const int> t) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<Color32> colors32_;
    std::vector<Vector3> normals_;
    std::vector<int> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
