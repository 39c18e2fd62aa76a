// Triangle mesh: positions, texture coordinates, colours, normals, indices and bounds.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Mesh : public Object {
public:
    Mesh() = default;
    Mesh(const Mesh& other);  // a new object with the same data (in memory, without the source)
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
    // Unit primitives centred on the origin, for scenes and tests: a cube of size 1, and a
    // 1x1 quad in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> Quad();
    // A flat grid of size x size world units in the xz plane, facing +y.
    static std::shared_ptr<Mesh> Plane(float size, int divisions = 1);

    std::string name;

    // Each read makes the data again first if it was let go (see SetDataSource).
    const std::vector<Vector3>& vertices() const { return EnsureData(), vertices_; }
    const std::vector<Vector2>& uv() const { return EnsureData(), uv_; }
    const std::vector<Color>& colors() const { return EnsureData(), colors_; }
    // Vertex colours kept as bytes instead (procedural meshes with many vertices): a mesh has one
    // of the two, setting either clears the other.
    const std::vector<Color32>& colors32() const { return EnsureData(), colors32_; }
    const std::vector<Vector3>& normals() const { return EnsureData(), normals_; }
    const std::vector<int>& triangles() const { return EnsureData(), triangles_; }
    // The counts stay known while the data is let go.
    int vertexCount() const { return released_ ? releasedVertices_ : static_cast<int>(vertices_.size()); }
    int indexCount() const { return released_ ? releasedIndices_ : static_cast<int>(triangles_.size()); }

    // How the data can be made again (a course's art, built again from its file). With one, the
    // renderer lets the CPU copy go once it has uploaded it (ReleaseUploadedData), and any read
    // makes it again (a lost GL context): the source hands it back through RestoreData. Version,
    // bounds and counts stay as they were. Any change to the mesh forgets the source.
    using DataSource = std::function<void(const Mesh&)>;
    void SetDataSource(DataSource source);
    bool hasDataSource() const { return static_cast<bool>(source_); }
    // With a source, the vertex data and indices go; without, nothing changes.
    void ReleaseUploadedData() const;
    bool dataInMemory() const { return !released_; }
    // For a source: the data of `same`, a mesh built the same way, becomes this one's.
    void RestoreData(Mesh&& same) const;
    // Bytes of vertex data and indices in memory now.
    std::size_t dataBytes() const;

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
    void EnsureData() const {
        if (released_) Restore();
    }
    void Restore() const;
    // Before any change: the data back in memory, the source forgotten.
    void Changing();

    mutable std::vector<Vector3> vertices_;
    mutable std::vector<Vector2> uv_;
    mutable std::vector<Color> colors_;
    mutable std::vector<Color32> colors32_;
    mutable std::vector<Vector3> normals_;
    mutable std::vector<int> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    DataSource source_;
    mutable bool released_ = false;
    mutable int releasedVertices_ = 0, releasedIndices_ = 0;
};

}  // namespace engine
