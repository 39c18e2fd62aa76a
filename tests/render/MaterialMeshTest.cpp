// Materials (shared vs own copy, properties by name), shaders by name, meshes, textures and renderer bounds.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using RenderDataTest = courier::test::RenderFixture;

// Compares each axis by itself, so a failure names the axis that is off. A tolerance of 0 asks for
// exact equality.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(RenderDataTest, ShadersAreFoundByTheirNames) {
    const char* names[] = {"Standard", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "2D/Zbuf/UnlitAlphaMulti",
                           "2D/Zbuf/UnlitAlphaColoring", "2D/UnlitAlpha Opacity", "Skybox/Gradient", "GUI/Text Shader"};
    for (const char* n : names) {
        const Shader* s = Shader::Find(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_EQ(s->name(), n);
    }
    // Two names for one shader: the pointers are compared, so a second shader that merely looks
    // the same would not do.
    EXPECT_EQ(Shader::Find("Skybox/Procedural"), Shader::Find("Skybox/Gradient"));
    const Shader* multi = Shader::Find("2D/Zbuf/UnlitAlphaMulti");
    for (const char* p : {"_MainTex", "_SubTex", "_Color", "_SubColor"}) EXPECT_TRUE(multi->HasProperty(p)) << p;
    EXPECT_TRUE(Shader::Find("2D/Zbuf/UnlitAlphaColoring")->HasProperty("_MainTex"));
    EXPECT_TRUE(Shader::Find("2D/UnlitAlpha Opacity")->HasProperty("_Color"));

    // Find answers an unknown name with null and a log line. The fallback to "Standard" is the
    // material's doing, tested further down.
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
    EXPECT_TRUE(Log::Contains("no shader named \"No/Such Shader\""));
}

TEST_F(RenderDataTest, MaterialPropertiesByName) {
    Material m("2D/Zbuf/UnlitAlphaColoring");
    EXPECT_EQ(m.color(), Color(1, 1, 1, 1));  // the shader's default
    m.SetColor(Color(0, 1, 0.17f, 1));
    // SetColor without a name writes "_Color", so the value is found again under that name.
    EXPECT_EQ(m.GetColor("_Color"), Color(0, 1, 0.17f, 1));
    // Alphas outside 0..1 are kept as set; the cross-fade drives them there on purpose.
    m.SetColor("_SubColor", Color(1, 1, 1, -0.5f));
    EXPECT_FLOAT_EQ(m.GetColor("_SubColor").a, -0.5f);
    auto tex = Texture2D::Create(2, 2);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_TRUE(m.HasProperty("_SubColor"));  // set on the material, though the shader has none
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    // Nothing has been set under this name yet, and a texture that is not there reads as null.
    EXPECT_EQ(m.GetTexture("_SubTex"), nullptr);

    // Values survive a shader change and back.
    m.SetShader(Shader::Find("2D/Zbuf/UnlitAlphaMulti"));
    // Values are kept by name on the material itself, so this texture and the colour set earlier
    // are both still there after the shader is changed again.
    m.SetTexture("_SubTex", tex);
    m.SetShader(Shader::Find("2D/Zbuf/UnlitAlphaColoring"));
    EXPECT_EQ(m.GetTexture("_SubTex"), tex);
    EXPECT_EQ(m.color(), Color(0, 1, 0.17f, 1));

    // A colour nobody has reads clear, logged once.
    Log::ClearHistory();
    EXPECT_EQ(m.GetColor("_Missing"), Color(0, 0, 0, 0));
    EXPECT_EQ(m.GetColor("_Missing"), Color(0, 0, 0, 0));
    int lines = 0;
    // find() gives npos for a line without the name, so each line adds 0 or 1.
    for (const auto& l : Log::History()) lines += l.find("_Missing") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(RenderDataTest, MaterialWithUnknownShaderFallsBackToStandard) {
    Material m("Nope/Nothing");
    ASSERT_NE(m.shader(), nullptr);
    EXPECT_EQ(m.shader()->name(), "Standard");
    EXPECT_TRUE(Log::Contains("using \"Standard\""));
    // Null is treated like an unknown name, so code that draws can count on shader() being there.
    m.SetShader(nullptr);
    EXPECT_EQ(m.shader()->name(), "Standard");
}

TEST_F(RenderDataTest, RenderQueueComesFromTheShaderUnlessSet) {
    Material opaque("Standard"), sprite("2D/Zbuf/UnlitAlphaColoring");
    EXPECT_EQ(opaque.renderQueue(), RenderQueue::Geometry);
    EXPECT_EQ(sprite.renderQueue(), RenderQueue::Transparent);
    // A queue set on the material wins over the shader's. Setting -1 takes it away again, and the
    // shader's own Geometry shows through.
    opaque.SetRenderQueue(3100);
    EXPECT_EQ(opaque.renderQueue(), 3100);
    opaque.SetRenderQueue(-1);
    EXPECT_EQ(opaque.renderQueue(), RenderQueue::Geometry);
}

// Two renderers start on the same red material, so a test can tell whether a change made through
// one reaches the other.
class MaterialCopyTest : public courier::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        shared = Material::Create("Standard");
        shared->name = "Paint";
        shared->SetColor(Color::red());
        // The renderers belong to their game objects; a and b only point to them.
        a = GameObject::Create("a")->AddComponent<MeshRenderer>(shared);
        b = GameObject::Create("b")->AddComponent<MeshRenderer>(shared);
    }
    std::shared_ptr<Material> shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialCopyTest, SharedMaterialChangesShowOnEveryRenderer) {
    // sharedMaterial() hands out the very object both renderers hold, not a copy, so painting it
    // blue through a shows through b.
    a->sharedMaterial()->SetColor(Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
}

TEST_F(MaterialCopyTest, MaterialIsTheObjectsOwnCopyMadeOnFirstUse) {
    // The first call copies the shared material and puts the copy in its place on this renderer.
    // Later calls find that copy and return it, so calling material() just to read a value already
    // parts the renderer from the others.
    auto own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->sharedMaterial(), own);      // the copy took the shared one's place
    EXPECT_EQ(a->material(), own);            // and is made only once
    EXPECT_EQ(own->color(), Color::red());    // with the same values
    EXPECT_EQ(own->name, "Paint (Instance)");
    own->SetColor(Color::green());
    EXPECT_EQ(shared->color(), Color::red());  // the others keep theirs
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Assigning a shared material again makes the next material() copy it anew.
    a->SetSharedMaterial(shared);
    // Remembering that a copy was once made is not enough: after SetSharedMaterial the renderer
    // holds the shared one again, and handing that out would let a change leak to b.
    EXPECT_NE(a->material(), shared);
}

TEST_F(MaterialCopyTest, InstantiatedRendererSharesUntilItAsksForItsOwn) {
    // The original gets its own green copy first. The clone then shares that copy, not the red
    // material both renderers began with.
    a->material()->SetColor(Color::green());
    GameObject* clone = Instantiate(a->gameObject());
    auto* c = clone->GetComponent<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sharedMaterial(), a->sharedMaterial());
    auto cOwn = c->material();
    // Being the owner of a copy does not carry over to the clone. If it did, the clone would take
    // the original's material for its own and repaint both.
    EXPECT_NE(cOwn, a->sharedMaterial());
    EXPECT_EQ(cOwn->color(), Color::green());
}

TEST_F(RenderDataTest, RendererWithoutMaterialLogsAndGivesNone) {
    auto* r = GameObject::Create("bare")->AddComponent<MeshRenderer>();
    // With nothing to copy, material() gives null and logs it; it does not make up a default.
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_TRUE(Log::Contains("has no material"));
}

TEST_F(RenderDataTest, MeshBoundsAndValidation) {
    Mesh m;
    // A mesh without vertices has a box of size zero, not an inside-out one from a search that
    // found no points.
    EXPECT_EQ(m.bounds().size(), Vector3(0));
    m.SetVertices({{-1, 0, 2}, {3, 1, 2}, {0, -2, 5}});
    // SetVertices computes the box by itself, axis by axis: the lowest x is -1 from the first
    // vertex, the lowest y is -2 from the third and the lowest z is 2.
    ExpectNear(m.bounds().min(), {-1, -2, 2}, 0);
    ExpectNear(m.bounds().max(), {3, 1, 5}, 0);
    const auto v0 = m.version();
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    // The version rises with each accepted change, which is how the renderer can tell that its
    // uploaded copy is out of date.
    EXPECT_GT(m.version(), v0);

    const auto v1 = m.version();
    // Three vertices allow the indices 0 to 2, so 3 is the first one too many. A refused list
    // leaves the old triangles and the version alone, so nothing is uploaded again for it.
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));  // index past the vertices
    EXPECT_FALSE(m.SetTriangles({0, 1}));     // not whole triangles
    EXPECT_FALSE(m.SetTriangles({0, -1, 2}));
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.version(), v1);
    EXPECT_TRUE(Log::Contains("triangle index 3 outside 3 vertices"));

    // A box set by hand holds until the bounds are recalculated; then the vertices decide again.
    m.SetBounds(Bounds({0, 0, 0}, {10, 10, 10}));
    m.RecalculateBounds();
    ExpectNear(m.bounds().max(), {3, 1, 5}, 0);
}

TEST_F(RenderDataTest, RecalculatedNormalsFaceTheViewerOfClockwiseTriangles) {
    auto quad = Mesh::Quad();  // faces -z, towards a camera looking along +z
    // The normals the mesh came with are removed first, or they could pass for recalculated ones.
    quad->SetNormals({});
    quad->RecalculateNormals();
    for (const Vector3& n : quad->normals()) ExpectNear(n, {0, 0, -1}, 1e-6f);
    auto plane = Mesh::Plane(10, 2);
    plane->SetNormals({});
    plane->RecalculateNormals();
    for (const Vector3& n : plane->normals()) ExpectNear(n, {0, 1, 0}, 1e-6f);
    // The cube is checked by the order of its indices, not by its stored normals, since a wrong
    // order would turn a face inside out.
    auto cube = Mesh::Cube();
    const auto& v = cube->vertices();
    const auto& t = cube->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // The cross product of two edges gives the side the triangle faces. The cube is centred on
        // the origin, so each triangle's centre also points outwards: on the x = 0.5 side both
        // have a positive x, and so has their dot product.
        const Vector3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const Vector3 centre = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(f, centre), 0.0f) << "cube triangle " << i / 3 << " faces inwards";
    }
}

TEST_F(RenderDataTest, MeshFilterOwnMeshIsACopy) {
    auto shared = Mesh::Quad();
    auto* f = GameObject::Create("q")->AddComponent<MeshFilter>(shared);
    // The same rule as for materials: the first mesh() copies the shared mesh and puts the copy in
    // its place, and the later call returns that same copy.
    auto own = f->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(f->sharedMesh(), own);
    EXPECT_EQ(own->vertices(), shared->vertices());
    own->SetVertices({{0, 0, 0}});
    // The copy was just cut down to one vertex, yet the shared quad keeps its four.
    EXPECT_EQ(shared->vertexCount(), 4);
    EXPECT_EQ(f->mesh(), own);
}

namespace {

// A small coloured mesh, the same every time it is made.
Mesh MadeMesh() {
    // Builds from constants alone, so a second call gives equal data. The tests below need that,
    // because this function also serves as the source that brings a mesh's data back.
    Mesh m;
    m.name = "made";
    m.SetVertices({{0, 0, 0}, {0, 2, 0}, {3, 2, 1}, {3, 0, 1}});
    m.SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.SetColors32({Color32(Color(1, 0, 0, 1)), Color32(Color(0, 1, 0, 1)), Color32(Color(0, 0, 1, 1)), Color32(Color(1, 1, 1, 1))});
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

}  // namespace

TEST_F(RenderDataTest, AMeshWithASourceLetsItsDataGoAndGetsTheSameBackWhenRead) {
    auto mesh = std::make_shared<Mesh>(MadeMesh());
    // A full copy taken while the data is still in memory; what comes back later is compared with
    // it.
    const Mesh before = *mesh;
    int made = 0;
    // The source is handed a const mesh because refilling it does not count as a change:
    // RestoreData puts the data back and leaves the version as it was. The counter shows how often
    // that happens.
    mesh->SetDataSource([&made](const Mesh& self) {
        ++made;
        self.RestoreData(MadeMesh());
    });
    const auto version = mesh->version();
    const Bounds bounds = mesh->bounds();
    // What the renderer does once it has uploaded it: the data goes, what a draw needs stays.
    mesh->ReleaseUploadedData();
    EXPECT_FALSE(mesh->dataInMemory());
    EXPECT_EQ(mesh->dataBytes(), 0u);
    // Counts, version and bounds are kept aside when the data goes, so asking for them does not
    // run the source; made is still 0 afterwards.
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->indexCount(), 6);
    EXPECT_EQ(mesh->version(), version) << "no new upload";
    EXPECT_EQ(mesh->bounds().center, bounds.center);
    EXPECT_EQ(mesh->bounds().size(), bounds.size());
    EXPECT_EQ(made, 0);
    // Read again (a lost GL context): made once, the same data.
    EXPECT_EQ(mesh->vertices(), before.vertices());
    // Reading the vertices is what ran the source.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(mesh->dataInMemory());
    // One run brings back everything, not just the array that was asked for, so these reads find
    // their data in place.
    EXPECT_EQ(mesh->uv(), before.uv());
    EXPECT_EQ(mesh->colors32().size(), 4u);
    EXPECT_EQ(mesh->colors32()[2].b, before.colors32()[2].b);
    EXPECT_EQ(mesh->triangles(), before.triangles());
    // Equal to the version before the release: what the GPU already holds still matches, and it
    // need not be sent again.
    EXPECT_EQ(mesh->version(), version);

    // A copy of a mesh whose data is gone has all of it, and no source of its own.
    mesh->ReleaseUploadedData();
    // The copy needs the data, so making it brings the original's data back first. Without that it
    // would start out empty, with no source to fill it.
    const Mesh copy = *mesh;
    EXPECT_EQ(copy.vertices(), before.vertices());
    EXPECT_FALSE(copy.hasDataSource());
    // A change makes it no longer the source's mesh: it keeps its data from then on.
    mesh->ReleaseUploadedData();
    // A setter replaces only one array. The others have to be fetched from the source before it is
    // dropped, or the positions and triangles would be lost for good.
    mesh->SetUVs({{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}});
    EXPECT_EQ(mesh->vertices(), before.vertices()) << "the rest of the data came back before the change";
    EXPECT_FALSE(mesh->hasDataSource());
    // Without a source the data could not be made again, so this call leaves it where it is.
    mesh->ReleaseUploadedData();
    EXPECT_TRUE(mesh->dataInMemory());
}

TEST_F(RenderDataTest, AMeshItsSourceCannotMakeAgainComesBackEmptyWithALogLine) {
    // One source does nothing, the other fills in the wrong mesh. A cube has 6 sides of 4 vertices
    // and 2 triangles, so 24 vertices and 36 indices; the quad brings 4 and 6.
    const struct {
        const char* name;
        Mesh::DataSource source;
        const char* line;
    } cases[] = {
        {"nothing", [](const Mesh&) {}, "its data could not be made again"},
        {"another mesh", [](const Mesh& self) { self.RestoreData(Mesh(*Mesh::Quad())); },
         "made again with 4 vertices and 6 indices instead of 24 and 36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a line logged by the one before cannot satisfy the check.
        Log::ClearHistory();
        auto mesh = Mesh::Cube();
        mesh->SetDataSource(c.source);
        mesh->ReleaseUploadedData();
        // Drawn as nothing rather than with counts its data no longer has.
        EXPECT_TRUE(mesh->vertices().empty());
        // The counts kept through the release must go to zero as well, or a draw would ask for 36
        // indices that no longer exist.
        EXPECT_EQ(mesh->vertexCount(), 0);
        EXPECT_EQ(mesh->indexCount(), 0);
        EXPECT_TRUE(Log::Contains(c.line)) << c.line;
    }
}

// The transforms of a parent and its child, and the world box expected around a unit cube on the
// child.
struct BoundsCase {
    const char* name;
    Vector3 parentPos, parentEuler, parentScale;
    Vector3 childPos, childEuler, childScale;
    Vector3 min, max;
};

TEST_F(RenderDataTest, RendererWorldBoundsUnderScaledAndRotatedParents) {
    // In "scaled parent" the child's x of 1 is doubled to 2 and the half size 0.5 becomes 1, so x
    // runs from 1 to 3. Turned 45 degrees, the half size grows to 0.5 * 1.4142 = 0.7071. In the
    // last case the centre is at 5 + 2 * 1 = 7, and the length 3 * 2 = 6 turns from x to z, giving
    // -3 to 3.
    const BoundsCase cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"scaled parent", {0, 0, 0}, {0, 0, 0}, {2, 4, 1}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, -2, -0.5f}, {3, 2, 0.5f}},
        {"rotated 90 about y, long child", {10, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {4, 1, 1},
         {9.5f, -0.5f, -2}, {10.5f, 0.5f, 2}},
        {"rotated 45 about z", {0, 0, 0}, {0, 0, 45}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
         {-0.70710678f, -0.70710678f, -0.5f}, {0.70710678f, 0.70710678f, 0.5f}},
        {"scaled then rotated child", {0, 5, 0}, {0, 0, 0}, {2, 2, 2}, {0, 1, 0}, {0, 90, 0}, {3, 1, 1},
         {-1, 6, -3}, {1, 8, 3}},
    };
    auto cube = Mesh::Cube();
    for (const auto& c : cases) {
        GameObject* parent = GameObject::Create("parent");
        parent->transform().SetLocalPosition(c.parentPos);
        parent->transform().SetLocalEulerAngles(c.parentEuler);
        parent->transform().SetLocalScale(c.parentScale);
        GameObject* child = GameObject::Create("child", &parent->transform());
        child->transform().SetLocalPosition(c.childPos);
        child->transform().SetLocalEulerAngles(c.childEuler);
        child->transform().SetLocalScale(c.childScale);
        child->AddComponent<MeshFilter>(cube);
        // The renderer is given no mesh of its own; it takes the box from the MeshFilter on the
        // same object and carries it into the world.
        auto* r = child->AddComponent<MeshRenderer>();
        const Bounds b = r->bounds();
        SCOPED_TRACE(c.name);
        // The rotations go through sines and cosines in float, so an exact match cannot be asked
        // for.
        ExpectNear(b.min(), c.min, 1e-4f);
        ExpectNear(b.max(), c.max, 1e-4f);
        Destroy(parent);
    }
}

TEST_F(RenderDataTest, RendererWithoutMeshHasPointBoundsAtItsObject) {
    GameObject* go = GameObject::Create("empty");
    go->transform().SetPosition({1, 2, 3});
    // There is no MeshFilter here. The box shrinks to a point, and it sits at the object and not
    // at the world's origin.
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->bounds().center, Vector3(1, 2, 3));
    EXPECT_EQ(r->bounds().size(), Vector3(0));
}

TEST_F(RenderDataTest, Texture2DPixelsAndApply) {
    auto t = Texture2D::Create(4, 2);
    EXPECT_EQ(t->width(), 4);
    t->SetPixel(3, 1, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(t->GetPixel(3, 1), Color(1, 0, 0, 0.5f));
    const auto v = t->version();
    // Not visible to the renderer until applied.
    EXPECT_EQ(t->appliedPixels()[(1 * 4 + 3) * 4], 255);
    // Pixel (3, 1) is number 1 * 4 + 3 = 7, and at four bytes each it starts at byte 28. Green is
    // the telling channel: it is still 255 from the white the texture starts with, whereas red
    // would be 255 either way.
    EXPECT_EQ(t->appliedPixels()[(1 * 4 + 3) * 4 + 1], 255);
    t->Apply();
    // Apply raises the version, as an accepted change to a mesh does, so the new pixels get
    // uploaded.
    EXPECT_GT(t->version(), v);
    const auto* px = &t->appliedPixels()[(1 * 4 + 3) * 4];
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // Half alpha is 0.5 * 255 = 127.5, rounded up to 128 and not cut to 127.
    EXPECT_EQ(px[3], 128);

    // Reads wrap or clamp as the wrap mode says; writes outside are refused.
    EXPECT_EQ(t->GetPixel(7, 1), Color(1, 0, 0, 0.5f));
    // Until here reads wrap: x = 7 in a width of 4 comes round to 3. Clamped, x = 9 stops at
    // column 3 and y = 5 at row 1, so both reads land on the same red pixel.
    t->SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(t->GetPixel(9, 5), Color(1, 0, 0, 0.5f));
    // Columns run from 0 to 3, so 4 is the first one outside. Writes follow no wrap mode: the
    // pixel is dropped with a log line.
    t->SetPixel(4, 0, Color::black());
    EXPECT_TRUE(Log::Contains("outside 4x2"));
    t->SetPixels(std::vector<Color>(3, Color::black()));
    EXPECT_TRUE(Log::Contains("3 colours for 8 pixels"));
    // Three colours for eight pixels are refused as a whole. Had the first ones been copied in,
    // this pixel would be black.
    EXPECT_EQ(t->GetPixel(0, 0), Color::white());

    auto bad = Texture2D::Create(0, -3);
    // Sizes below 1 are raised to 1 on each side, so Create still returns a texture that can be
    // used.
    EXPECT_EQ(bad->width(), 1);
    EXPECT_EQ(bad->height(), 1);
}

}  // namespace
