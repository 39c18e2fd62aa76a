// Mesh data, validation, bounds and normals, and the unit primitives.
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

// Holds a mesh's vertex streams and triangle indices, and can free them once uploaded if a data
// source is able to make them again. ReleaseUploadedData keeps only the counts; Restore calls the
// source, which hands a rebuilt mesh to RestoreData. The array setters go through Changing, which
// brings the data back and drops the source, then replace one stream and raise version_. The
// primitives are built with these same setters, vertices before triangles because indices are
// checked against the vertex count.
Mesh::Mesh(const Mesh& other) : Object(other), name(other.name) {
    // Released arrays must be filled before they are copied. source_ is not copied, so the copy
    // keeps its arrays until it is given a source of its own.
    other.EnsureData();
    vertices_ = other.vertices_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    colors32_ = other.colors32_;
    normals_ = other.normals_;
    triangles_ = other.triangles_;
    bounds_ = other.bounds_;
    version_ = other.version_;
}

// Call before an edit. The source would remake the unedited data, so it is dropped, but only after
// EnsureData, which may need it.
void Mesh::Changing() {
    EnsureData();
    source_ = nullptr;
}

void Mesh::SetDataSource(DataSource source) {
    // Released data belongs to the old source, so it is fetched before that source is replaced.
    EnsureData();
    source_ = std::move(source);
}

void Mesh::ReleaseUploadedData() const {
    // Without a source the data could not come back. A second call would overwrite the saved
    // counts with 0, hence the released_ test.
    if (!source_ || released_) return;
    releasedVertices_ = static_cast<int>(vertices_.size());
    releasedIndices_ = static_cast<int>(triangles_.size());
    // Swapped out, not cleared: the capacity goes too.
    std::vector<Vector3>().swap(vertices_);
    std::vector<Vector2>().swap(uv_);
    std::vector<Color>().swap(colors_);
    std::vector<Color32>().swap(colors32_);
    std::vector<Vector3>().swap(normals_);
    std::vector<int>().swap(triangles_);
    released_ = true;
}

// Called by the source with a freshly made mesh. Only the counts are compared, so the source must
// reproduce the same content: a released cube expects 24 vertices and 36 indices. Bounds and
// version_ stay, since nothing has changed for whoever uploaded it.
void Mesh::RestoreData(Mesh&& same) const {
    if (!released_) return;
    if (same.vertexCount() != releasedVertices_ || same.indexCount() != releasedIndices_) {
        Log::Error("Mesh \"" + name + "\": made again with " + std::to_string(same.vertexCount()) + " vertices and " +
                   std::to_string(same.indexCount()) + " indices instead of " + std::to_string(releasedVertices_) + " and " +
                   std::to_string(releasedIndices_) + "; left empty");
        // released_ stays true, which is how Restore learns that this failed.
        return;
    }
    same.EnsureData();
    vertices_ = std::move(same.vertices_);
    uv_ = std::move(same.uv_);
    colors_ = std::move(same.colors_);
    colors32_ = std::move(same.colors32_);
    normals_ = std::move(same.normals_);
    triangles_ = std::move(same.triangles_);
    released_ = false;
}

// Needs a source; released_ is set only while there is one, and the functions that drop the source
// leave released_ false.
void Mesh::Restore() const {
    source_(*this);
    if (released_) {
        // The source could not make it: an empty mesh (drawn as nothing) rather than a stale count.
        Log::Error("Mesh \"" + name + "\": its data could not be made again; it is drawn empty");
        // Clearing the flag also keeps later reads from trying, and logging, again.
        released_ = false;
        releasedVertices_ = releasedIndices_ = 0;
    }
}

// Counts capacity rather than size, as that is the memory held; after Clear the arrays can still
// count.
std::size_t Mesh::dataBytes() const {
    if (released_) return 0;
    return vertices_.capacity() * sizeof(Vector3) + uv_.capacity() * sizeof(Vector2) + colors_.capacity() * sizeof(Color) +
           colors32_.capacity() * sizeof(Color32) + normals_.capacity() * sizeof(Vector3) + triangles_.capacity() * sizeof(int);
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    Changing();
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    Changing();
    uv_ = std::move(uv);
    ++version_;
}

// Colours are kept in one form at a time, so setting floats empties the 32-bit array and
// SetColors32 does the reverse.
void Mesh::SetColors(std::vector<Color> c) {
    Changing();
    colors_ = std::move(c);
    colors32_.clear();
    ++version_;
}

void Mesh::SetColors32(std::vector<Color32> c) {
    Changing();
    colors32_ = std::move(c);
    colors_.clear();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    Changing();
    normals_ = std::move(n);
    ++version_;
}

// Copies into the existing array, reusing its capacity when it is large enough. The span must not
// view this mesh's own vertices.
void Mesh::SetVertices(std::span<const Vector3> v) {
    Changing();
    vertices_.assign(v.begin(), v.end());
    RecalculateBounds();
    ++version_;
}

void Mesh::SetUVs(std::span<const Vector2> uv) {
    Changing();
    uv_.assign(uv.begin(), uv.end());
    ++version_;
}

void Mesh::SetColors(std::span<const Color> c) {
    Changing();
    colors_.assign(c.begin(), c.end());
    colors32_.clear();
    ++version_;
}

bool Mesh::SetTriangles(std::vector<int> t) {
    // Checked before Changing, so a refused list leaves the data, source and version untouched.
    if (!TrianglesFit(t)) return false;
    Changing();
    triangles_ = std::move(t);
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::span<const int> t) {
    if (!TrianglesFit(t)) return false;
    Changing();
    triangles_.assign(t.begin(), t.end());
    ++version_;
    return true;
}

// An empty list passes. With 4 vertices the valid indices are 0 to 3, and the first one outside
// ends the check.
bool Mesh::TrianglesFit(std::span<const int> t) const {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh \"" + name + "\": " + std::to_string(t.size()) + " triangle indices is not a multiple of 3");
        return false;
    }
    for (int i : t)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh \"" + name + "\": triangle index " + std::to_string(i) + " outside " +
                       std::to_string(vertexCount()) + " vertices");
            return false;
        }
    return true;
}

void Mesh::Clear() {
    // Changing is not used, as restoring data only to discard it would be wasted work. released_
    // must fall together with the source.
    source_ = nullptr;
    released_ = false;
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    colors32_.clear();
    normals_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    EnsureData();
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out: x values 2 to 5 give 2..5, not 0..5.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& p : vertices_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds_.SetMinMax(mn, mx);
}

// Indices must lie within `vertices`; they are not checked here. Vertices sharing a position but
// not an index are not merged, so such an edge stays hard.
void Mesh::SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles, std::vector<Vector3>& out) {
    out.assign(vertices.size(), Vector3(0));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Left-handed: a clockwise triangle seen from the front has normal (b-a) x (c-a) toward the viewer.
        const Vector3 f = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // f is added unnormalised. Its length is twice the triangle's area, so larger triangles
        // weigh more: area 2 adds length 4, area 0.5 adds 1.
        out[a] += f;
        out[b] += f;
        out[c] += f;
    }
    for (Vector3& v : out) {
        const float l = glm::length(v);
        // An unused vertex, or one whose normals cancel out, has length 0 and gets up instead of a
        // division by zero.
        v = l > 0 ? v / l : Vector3(0, 1, 0);
    }
}

void Mesh::RecalculateNormals() {
    Changing();
    std::vector<Vector3> n;
    SmoothNormals(vertices_, triangles_, n);
    normals_ = std::move(n);
    ++version_;
}

std::shared_ptr<Mesh> Mesh::Cube() {
    auto m = Create();
    m->name = "Cube";
    std::vector<Vector3> v;
    std::vector<Vector3> nrm;
    std::vector<Vector2> uv;
    std::vector<int> t;
    // One face per axis direction; corners listed so (c1-c0) x (c2-c0) points out (clockwise seen from outside).
    const Vector3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces share no vertices, because a corner needs a different normal on each of its three
    // faces.
    for (const Vector3& d : dirs) {
        // `up` must not be parallel to d, or the cross product below would be zero; the top and
        // bottom faces use z.
        const Vector3 up = std::abs(d.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        const Vector3 right = glm::cross(up, d);  // left-handed: right = up x forward when looking along -d
        const int base = static_cast<int>(v.size());
        const Vector3 c = d * 0.5f;
        v.push_back(c - right * 0.5f - up * 0.5f);
        v.push_back(c - right * 0.5f + up * 0.5f);
        v.push_back(c + right * 0.5f + up * 0.5f);
        v.push_back(c + right * 0.5f - up * 0.5f);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int i = 0; i < 4; ++i) nrm.push_back(d);
        const Vector3 f = glm::cross(v[base + 1] - v[base], v[base + 2] - v[base]);
        // The winding follows the computed normal. For d = (1, 0, 0), right is (0, 0, -1) and f is
        // (-1, 0, 0), so the second order is used, which swaps two corners of each triangle to
        // face outward.
        if (glm::dot(f, d) > 0)
            t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(nrm));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = Create();
    m->name = "Quad";
    // Faces -z: (0, 1, 0) x (1, 1, 0) from the first triangle's edges is (0, 0, -1), matching the
    // normals.
    m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int divisions) {
    // Keeps the divisions by `divisions` below from dividing by zero.
    if (divisions < 1) divisions = 1;
    auto m = Create();
    m->name = "Plane";
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Vector3> n;
    std::vector<int> t;
    // Vertices per side, one more than cells: 10 divisions make 121 vertices and 600 indices.
    const int k = divisions + 1;
    for (int z = 0; z < k; ++z)
        for (int x = 0; x < k; ++x) {
            const float u = static_cast<float>(x) / divisions, w = static_cast<float>(z) / divisions;
            // Centred on the origin: size 10 runs from -5 to 5.
            v.push_back({(u - 0.5f) * size, 0, (w - 0.5f) * size});
            uv.push_back({u, w});
            n.push_back({0, 1, 0});
        }
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            // Corners of one cell, with c and d one row further in z. With 2 divisions k is 3, and
            // cell (1, 1) gives a = 4, b = 5, c = 7, d = 8.
            const int a = z * k + x, b = a + 1, c = a + k, d = c + 1;
            // Clockwise seen from above (+y) in a left-handed frame: a, c, d then a, d, b.
            t.insert(t.end(), {a, c, d, a, d, b});
        }
    m->SetVertices(std::move(v));
    m->SetUVs(std::move(uv));
    m->SetNormals(std::move(n));
    m->SetTriangles(std::move(t));
    return m;
}

}  // namespace engine
