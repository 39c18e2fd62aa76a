// The course's grass, road and markings drawn in pieces: the pieces are the whole surface, shade
// as one across their cuts, keep each layer drawn over the one beneath, and the far markings are
// left out while the colliders stay whole.
#include "tests/scenes/SceneFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "content/MeshBuilder.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>

using namespace courier;
using engine::Vector3;

namespace {

// A rolling band 150 units long in 10-unit cells, one strip of shared vertices, so its normals
// differ from vertex to vertex and its 60-unit pieces cut through the middle of the slopes.
MeshBuilder Rolling() {
    MeshBuilder b;
    const auto height = [](float x, float z) { return 3.0f * std::sin(x * 0.07f) * std::cos(z * 0.05f); };
    std::vector<Vector3> a, c;
    std::vector<engine::Color> ca, cc;
    for (int i = 0; i <= 15; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        a.emplace_back(x, height(x, 20.0f), 20.0f);
        c.emplace_back(x, height(x, 30.0f), 30.0f);
        ca.emplace_back(0.1f * static_cast<float>(i % 10), 0.5f, 0.2f, 1.0f);
        cc.emplace_back(0.1f * static_cast<float>(i % 10), 0.5f, 0.7f, 1.0f);
    }
    b.AddStrip(a, c, ca, cc);
    return b;
}

using Key = std::tuple<float, float, float>;
Key KeyOf(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

TEST(CourseSurfaceTest, PiecesHoldEveryTriangleOnceAndShadeAsTheWholeSurface) {
    const MeshBuilder whole = Rolling();
    const auto full = whole.ToMesh("Whole");
    std::vector<Vector3> normals;
    engine::Mesh::SmoothNormals(full->vertices(), full->triangles(), normals);
    std::map<Key, Vector3> normalAt;
    std::map<Key, engine::Color32> colourAt;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        normalAt[KeyOf(full->vertices()[i])] = normals[i];
        colourAt[KeyOf(full->vertices()[i])] = full->colors32()[i];
    }
    std::map<std::array<Key, 3>, int> triangles;  // corners in drawing order
    for (std::size_t i = 0; i < full->triangles().size(); i += 3)
        ++triangles[{KeyOf(full->vertices()[full->triangles()[i]]), KeyOf(full->vertices()[full->triangles()[i + 1]]),
                     KeyOf(full->vertices()[full->triangles()[i + 2]])}];

    const auto pieces = whole.ToTiles("Piece", 60.0f);
    EXPECT_EQ(pieces.size(), 3u) << "150 units in 60-unit squares";
    std::size_t seamVertices = 0;
    for (const auto& p : pieces) {
        ASSERT_EQ(p->normals().size(), p->vertices().size()) << "a piece without normals is shaded on its own";
        ASSERT_EQ(p->colors32().size(), p->vertices().size());
        const engine::Bounds& b = p->bounds();
        // One square, widened by at most the one cell a triangle reaches over its cut.
        EXPECT_LE(b.size().x, 70.0f);
        for (std::size_t i = 0; i < p->vertices().size(); ++i) {
            const Key k = KeyOf(p->vertices()[i]);
            ASSERT_TRUE(normalAt.count(k));
            const Vector3 n = normalAt[k];
            EXPECT_NEAR(glm::length(p->normals()[i] - n), 0.0f, 1e-6f) << "at " << p->vertices()[i].x << ", " << p->vertices()[i].z;
            EXPECT_EQ(p->colors32()[i].r, colourAt[k].r);
            EXPECT_EQ(p->colors32()[i].b, colourAt[k].b);
            // A vertex whose own normals would differ: on a cut, with a slope across it.
            seamVertices += std::fmod(p->vertices()[i].x, 60.0f) == 0.0f && p->vertices()[i].x > 0.0f ? 1 : 0;
        }
        for (std::size_t i = 0; i < p->triangles().size(); i += 3) {
            const std::array<Key, 3> t{KeyOf(p->vertices()[p->triangles()[i]]), KeyOf(p->vertices()[p->triangles()[i + 1]]),
                                       KeyOf(p->vertices()[p->triangles()[i + 2]])};
            ASSERT_TRUE(triangles.count(t)) << "a triangle the whole surface doesn't have, or turned over";
            --triangles[t];
        }
    }
    EXPECT_GT(seamVertices, 0u);
    for (const auto& [t, left] : triangles) EXPECT_EQ(left, 0) << "a triangle lost or drawn twice";
}

// The truck's busiest course, as the driving screen builds it.
TEST_F(SceneTest, TheCourseSurfaceIsDrawnInLayeredPiecesOverWholeColliders) {
    menu::selectedType = 1;
    menu::selectedLevel = 17;
    engine::PlayerPrefs::SetInt("selectedcar", 1);
    Gameplay(0, 0);
    Frames(3);
    struct Layer {
        const char* name;
        bool casts;             // the road's embankments throw their shadow on the grass
        bool farOnes;           // left out beyond the draw distance
        int low = 1 << 30, high = -1;  // the pieces' queues
        int pieces = 0, drawn = 0;
    };
    std::array<Layer, 3> layers{{{"Ground", false, false}, {"Road", true, false}, {"Markings", false, true}}};
    for (Layer& l : layers) {
        SCOPED_TRACE(l.name);
        engine::GameObject* holder = engine::GameObject::Find(l.name);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->GetComponent<engine::MeshRenderer>(), nullptr) << "the whole layer drawn besides its pieces";
        for (int i = 0; i < holder->transform().childCount(); ++i) {
            const auto* r = holder->transform().GetChild(i)->gameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr);
            ++l.pieces;
            l.drawn += r->enabled() ? 1 : 0;
            EXPECT_EQ(r->castShadows, l.casts);
            l.low = std::min(l.low, r->sharedMaterial()->renderQueue());
            l.high = std::max(l.high, r->sharedMaterial()->renderQueue());
        }
        EXPECT_GT(l.pieces, 4);
        if (l.farOnes) {
            EXPECT_GT(l.drawn, 0) << "the markings near the camera";
            EXPECT_LT(l.drawn, l.pieces) << "the markings past the draw distance";
        } else {
            EXPECT_EQ(l.drawn, l.pieces) << "beyond the fog they still stand against the sky in fog colour";
        }
    }
    // Each layer is drawn after every piece of the one beneath it, however far.
    EXPECT_EQ(layers[0].low, engine::RenderQueue::Geometry);
    EXPECT_LT(layers[0].high, layers[1].low);
    EXPECT_LT(layers[1].high, layers[2].low);
    EXPECT_LT(layers[2].high, engine::RenderQueue::AlphaTest);
    // The colliders are whole: a box under all the grass, the road's every triangle.
    const auto* box = engine::GameObject::Find("Ground")->GetComponent<engine::BoxCollider>();
    const auto* road = engine::GameObject::Find("Road")->GetComponent<engine::MeshCollider>();
    ASSERT_TRUE(box && road);
    std::size_t drawnRoad = 0;
    engine::Transform& roadT = engine::GameObject::Find("Road")->transform();
    for (int i = 0; i < roadT.childCount(); ++i)
        drawnRoad += roadT.GetChild(i)->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh()->triangles().size();
    EXPECT_EQ(drawnRoad / 3, static_cast<std::size_t>(road->triangleCount())) << "drawn and driven on alike";
}
