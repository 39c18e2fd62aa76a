// Procedural mesh pieces: triangles, quads, boxes, cylinders, rings and surface strips.
#include "content/MeshBuilder.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace courier {

using engine::Color;
using engine::Vector3;

// Collects vertices, a colour for each and triangle indices, and turns them into engine meshes.
// The Add methods store corners through Vertex and faces through Tri, which settles the winding
// from an outward hint, so callers don't have to work it out. The vertex and colour arrays must
// stay the same length, as one index serves both. Transform and Append work on whole builders;
// ToMesh and ToTiles copy the result out and leave the builder as it was, so more can be added
// afterwards.
std::uint32_t MeshBuilder::Vertex(const Vector3& p, const Color& colour) {
    vertices_.push_back(p);
    colours_.push_back(colour);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
    // Front faces are those whose (b - a) x (c - a) points out of the surface.
    const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The hint needs neither unit length nor the exact normal, only to lie on the outer side of
    // the face. Swapping the last two indices reverses the winding; at exactly zero the given
    // order stays.
    if (glm::dot(n, outward) >= 0.0f)
        indices_.insert(indices_.end(), {a, b, c});
    else
        indices_.insert(indices_.end(), {a, c, b});
}

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& colour,
                              const Vector3& outward) {
    // C++ leaves open which Vertex call runs first, so the corners may be stored in any order, but
    // each index still names its own corner.
    Tri(Vertex(a, colour), Vertex(b, colour), Vertex(c, colour), outward);
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& colour,
                          const Vector3& outward) {
    // The corners must run round the edge, since the quad is split along a to c. Each quad has
    // four vertices of its own and shares none with its neighbours, so faces can differ in colour.
    const std::uint32_t ia = Vertex(a, colour), ib = Vertex(b, colour), ic = Vertex(c, colour), id = Vertex(d, colour);
    Tri(ia, ib, ic, outward);
    Tri(ia, ic, id, outward);
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, const Color& colour,
                         const engine::Quaternion& rotation) {
    const Vector3 h = size * 0.5f;
    // Maps signs to a corner: (1, -1, 1) is the +x, -y, +z one. The offset is turned before the
    // centre is added, so the box rotates about its own middle.
    const auto P = [&](float x, float y, float z) { return center + rotation * Vector3(x * h.x, y * h.y, z * h.z); };
    // The turned axes serve as the outward hints, so the faces stay right under any rotation.
    const Vector3 axes[3] = {rotation * Vector3(1, 0, 0), rotation * Vector3(0, 1, 0), rotation * Vector3(0, 0, 1)};
    // +x, -x
    AddQuad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), colour, axes[0]);
    AddQuad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), colour, -axes[0]);
    // +y, -y
    AddQuad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), colour, axes[1]);
    AddQuad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), colour, -axes[1]);
    // +z, -z
    AddQuad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), colour, axes[2]);
    AddQuad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), colour, -axes[2]);
}

void MeshBuilder::AddCylinderX(const Vector3& center, float radius, float width, int segments, const Color& tread,
                               const Color& cap) {
    const float hw = width * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * engine::Math::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * engine::Math::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 r0(0, std::cos(a0), std::sin(a0)), r1(0, std::cos(a1), std::sin(a1));
        // The direction halfway between the two edges of this side. It needs at least three
        // segments: with two, r0 and r1 are opposite and their sum has no direction.
        const Vector3 out = glm::normalize(r0 + r1);
        AddQuad(center + Vector3(-hw, 0, 0) + r0 * radius, center + Vector3(hw, 0, 0) + r0 * radius,
                center + Vector3(hw, 0, 0) + r1 * radius, center + Vector3(-hw, 0, 0) + r1 * radius, tread, out);
        // Caps: a light hub with a darker rim, so the spin shows.
        const Color rim = (i % 2 == 0) ? cap : Color(cap.r * 0.6f, cap.g * 0.6f, cap.b * 0.6f, 1.0f);
        // Both caps list their corners in the same order, so only the opposite hints make them
        // face away from each other.
        AddTriangle(center + Vector3(hw, 0, 0), center + Vector3(hw, 0, 0) + r0 * radius,
                    center + Vector3(hw, 0, 0) + r1 * radius, rim, Vector3(1, 0, 0));
        AddTriangle(center - Vector3(hw, 0, 0), center - Vector3(hw, 0, 0) + r0 * radius,
                    center - Vector3(hw, 0, 0) + r1 * radius, rim, Vector3(-1, 0, 0));
    }
}

void MeshBuilder::AddTorusY(const Vector3& center, float ringRadius, float tubeRadius, int ringSegments,
                            int tubeSegments, const Color& colour) {
    // `i` goes round the ring and `j` round the tube. At i = j = 0 the point lies on +x at
    // ringRadius + tubeRadius from the centre. An index equal to the segment count comes back to
    // the start through the sine and cosine.
    const auto P = [&](int i, int j, Vector3* normal) {
        const float u = 2.0f * engine::Math::PI * static_cast<float>(i) / static_cast<float>(ringSegments);
        const float v = 2.0f * engine::Math::PI * static_cast<float>(j) / static_cast<float>(tubeSegments);
        const Vector3 ring(std::cos(u), 0, std::sin(u));
        const Vector3 n = ring * std::cos(v) + Vector3(0, std::sin(v), 0);
        if (normal) *normal = n;
        return center + ring * ringRadius + n * tubeRadius;
    };
    for (int i = 0; i < ringSegments; ++i)
        for (int j = 0; j < tubeSegments; ++j) {
            Vector3 n;
            // The normals of two opposite corners add up to a hint for the middle of the quad; Tri
            // doesn't need it normalised.
            P(i, j, &n);
            Vector3 n2;
            P(i + 1, j + 1, &n2);
            AddQuad(P(i, j, nullptr), P(i + 1, j, nullptr), P(i + 1, j + 1, nullptr), P(i, j + 1, nullptr), colour,
                    n + n2);
        }
}

void MeshBuilder::AddStrip(const std::vector<Vector3>& rowA, const std::vector<Vector3>& rowB,
                           const std::vector<Color>& coloursA, const std::vector<Color>& coloursB) {
    // Points beyond the shorter row are ignored, and fewer than two pairs make no surface.
    const std::size_t n = std::min(rowA.size(), rowB.size());
    if (n < 2) return;
    const std::uint32_t baseA = static_cast<std::uint32_t>(vertices_.size());
    // A colour list shorter than its row repeats its last colour, so a single entry paints the
    // whole row. Each list must hold at least one, or size() - 1 wraps round.
    for (std::size_t i = 0; i < n; ++i) Vertex(rowA[i], coloursA[std::min(i, coloursA.size() - 1)]);
    const std::uint32_t baseB = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) Vertex(rowB[i], coloursB[std::min(i, coloursB.size() - 1)]);
    // Neighbouring quads share the vertices between them: four points a row make 8 vertices and 6
    // triangles.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        // Each quad faces the side its own normal shows to +y; strips are surfaces seen from above.
        Tri(baseA + i, baseB + i, baseB + i + 1, Vector3(0, 1, 0));
        Tri(baseA + i, baseB + i + 1, baseA + i + 1, Vector3(0, 1, 0));
    }
}

void MeshBuilder::AddCylinderY(const Vector3& base, float radius, float height, int segments, const Color& side,
                               const Color& top) {
    // Remembered because the builder may already hold other pieces. From here the wall's vertices
    // alternate, bottom then top, so segment i starts at first + 2i.
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * engine::Math::PI * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 d(std::cos(a), 0, std::sin(a));
        Vertex(base + d * radius, side);
        Vertex(base + d * radius + Vector3(0, height, 0), side);
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t b0 = first + 2 * static_cast<std::uint32_t>(i);
        // The remainder closes the wall: with 8 segments the last one joins back to the first
        // pair.
        const std::uint32_t b1 = first + 2 * static_cast<std::uint32_t>((i + 1) % segments);
        const float a = 2.0f * engine::Math::PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        const Vector3 out(std::cos(a), 0, std::sin(a));
        Tri(b0, b0 + 1, b1 + 1, out);
        Tri(b0, b1 + 1, b1, out);
    }
    const Vector3 centre = base + Vector3(0, height, 0);
    // The top gets its own centre and rim instead of reusing the wall's upper vertices, because a
    // vertex holds a single colour. No face is made for the underside.
    const std::uint32_t c = Vertex(centre, top);
    const auto rim = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * engine::Math::PI * static_cast<float>(i) / static_cast<float>(segments);
        Vertex(centre + Vector3(std::cos(a), 0, std::sin(a)) * radius, top);
    }
    for (int i = 0; i < segments; ++i)
        Tri(c, rim + static_cast<std::uint32_t>(i), rim + static_cast<std::uint32_t>((i + 1) % segments), Vector3(0, 1, 0));
}

void MeshBuilder::Transform(const engine::Quaternion& rotation) {
    // Turns everything added so far about the origin, not about each piece's centre; pieces added
    // later aren't affected.
    for (Vector3& v : vertices_) v = rotation * v;
}

void MeshBuilder::Append(const MeshBuilder& part, const Vector3& at, const engine::Quaternion& rotation, float scale) {
    // Taken before any vertex is added: it is the shift that makes the part's indices point at its
    // copied vertices. `part` must be another builder, since these loops would otherwise walk
    // arrays they are growing.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // No exact reserve here: growing to the exact size at every append copied the whole builder
    // each time (a tile of 20,000 pieces took 20 s); push_back's doubling keeps it linear.
    for (const Vector3& v : part.vertices_) vertices_.push_back(at + rotation * (v * scale));
    colours_.insert(colours_.end(), part.colours_.begin(), part.colours_.end());
    // A mirroring scale would turn the faces inside out; scales are positive here.
    for (std::uint32_t i : part.indices_) indices_.push_back(base + i);
}

std::shared_ptr<engine::Mesh> MeshBuilder::ToMesh(const char* name) const {
    auto m = engine::Mesh::Create();
    m->name = name;
    m->SetVertices(vertices_);
    // Colours as bytes, as the 8-bit picture shows them: a quarter of the floats' memory.
    std::vector<engine::Color32> colours;
    colours.reserve(colours_.size());
    for (const Color& c : colours_) colours.emplace_back(c);
    m->SetColors32(std::move(colours));
    std::vector<int> tris(indices_.begin(), indices_.end());
    m->SetTriangles(std::move(tris));
    // No normals kept: the renderer derives the same smooth ones when it uploads the mesh.
    return m;
}

std::vector<std::shared_ptr<engine::Mesh>> MeshBuilder::ToTiles(const char* name, float size) const {
    std::vector<Vector3> normals;
    const std::vector<int> all(indices_.begin(), indices_.end());
    // Worked out over the whole surface before it is cut, so the copies of a vertex on either side
    // of a tile border carry the same normal. Computed per tile they would differ and the seam
    // would show in the lighting.
    engine::Mesh::SmoothNormals(vertices_, all, normals);
    struct Piece {
        std::vector<Vector3> vertices, normals;
        std::vector<engine::Color32> colours;
        std::vector<int> triangles;
        std::unordered_map<std::uint32_t, int> index;  // the whole surface's vertex -> the piece's
    };
    std::map<std::pair<int, int>, Piece> pieces;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        // A triangle goes whole to the tile that holds its midpoint. None is split, so a tile's
        // mesh can reach a little past its square.
        const Vector3 mid = (vertices_[indices_[i]] + vertices_[indices_[i + 1]] + vertices_[indices_[i + 2]]) / 3.0f;
        // floor rather than a plain cast, which rounds towards zero: with size 10, x = -5 and x =
        // 5 would both land in tile 0 and make it twice as wide. `size` must be above zero.
        Piece& p = pieces[{static_cast<int>(std::floor(mid.x / size)), static_cast<int>(std::floor(mid.z / size))}];
        for (std::size_t k = i; k < i + 3; ++k) {
            const std::uint32_t v = indices_[k];
            // Gives the vertex its number within this piece, or finds the one it already has. The
            // first use copies the vertex over, so a vertex on a border ends up in each tile that
            // uses it.
            const auto [at, fresh] = p.index.try_emplace(v, static_cast<int>(p.vertices.size()));
            if (fresh) {
                p.vertices.push_back(vertices_[v]);
                p.normals.push_back(normals[v]);
                p.colours.emplace_back(colours_[v]);
            }
            p.triangles.push_back(at->second);
        }
    }
    std::vector<std::shared_ptr<engine::Mesh>> out;
    out.reserve(pieces.size());
    // The map is sorted by tile x, then z, so the same surface gives its tiles in the same order
    // each time. A builder without triangles gives an empty list.
    for (auto& [key, p] : pieces) {
        auto m = engine::Mesh::Create();
        m->name = name;
        m->SetVertices(std::move(p.vertices));
        m->SetNormals(std::move(p.normals));
        m->SetColors32(std::move(p.colours));
        m->SetTriangles(std::move(p.triangles));  // every index names one of the piece's own vertices
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace courier
