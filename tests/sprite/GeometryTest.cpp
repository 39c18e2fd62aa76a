// The sprite quad: vertices, texture points and indices for both windings, placement of the object,
// interpolated positions, materials, clones, the editor preview and the quad without a player.
#include "tests/sprite/SpriteFixture.h"

#include "engine/core/Application.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "input/ObserverCollider.h"

using namespace courier;
using courier::test::Asset;
using courier::test::Event;
using courier::test::FrameAt;
using engine::Vector2;
using engine::Vector3;

namespace {

// The 40 x 20 sprite anchored at its centre at (100, 50) of a 256 x 256 sheet, and its mirror image.
Animation2DFrame Example(float scaleX = 1) {
    // Shows known frames on a player and compares the mesh, object position and material that
    // result with exact values. SetFrame turns a frame's corners, texture rectangle and winding
    // flag into four vertices, four texture points and two triangles; LocalTransform decides
    // whether the quad is drawn around the frame's own position or around the object. Interpolated
    // playback moves the object instead, and needs a container that allows it before Play is
    // called. The later cases apply the same quad figures to clones, the editor preview, an object
    // without a player and touch boxes.
    return Animation2DFrame(0, "", 100, scaleX, 1, 0, 20, 10, "", 100, 50, 256, 256, 40, 20, 0, 0);
}

// The winding changes at both steps, from frame 0 to 1 and from 1 to 2, so stepping through the
// event makes the mesh switch its indices each way.
std::shared_ptr<AnimationAsset> ExampleAsset() {
    return Asset({Animation2DEvent(10, AnimationFlags::EVENT_LOOP, {Example(), Example(-1), Example()})}, 2);
}

class GeometryTest : public courier::test::SpriteTest {
protected:
    // These helpers return copies, so a result taken before a frame change stays as it was.
    static std::vector<Vector3> Vertices(const Animation2D& a) { return a.mesh()->vertices(); }
    static std::vector<Vector2> UVs(const Animation2D& a) { return a.mesh()->uv(); }
    static std::vector<int> Indices(const Animation2D& a) { return a.mesh()->triangles(); }
    using V3 = std::vector<Vector3>;
    using V2 = std::vector<Vector2>;
    using I = std::vector<int>;
};

TEST_F(GeometryTest, AFramePlacedByItsOwnPosition) {
    Animation2D* a = Player(ExampleAsset());
    // The quad is now built around FramePos (8, 28): the half size of 2 x 1 gives x from 6 to 10
    // and y from 27 to 29.
    a->LocalTransform = false;
    a->transform().SetLocalPosition({3, 4, 5});
    a->SetFrame(0);
    // Vertices run top left, bottom left, bottom right, top right for an unmirrored frame. The
    // index lists rely on this order.
    EXPECT_EQ(Vertices(*a), (V3{{6, 29, 0}, {6, 27, 0}, {10, 27, 0}, {10, 29, 0}}));
    EXPECT_EQ(UVs(*a), (V2{{0, 1}, {0, 0.921875f}, {0.15625f, 0.921875f}, {0.15625f, 1}}));
    EXPECT_EQ(Indices(*a), (I{0, 3, 1, 3, 2, 1}));
    EXPECT_EQ(a->transform().localPosition(), Vector3(3, 4, 5)) << "the object is not touched";
    EXPECT_EQ(a->mesh()->bounds().center, Vector3(8, 28, 0));
    EXPECT_EQ(a->mesh()->colors(), std::vector<engine::Color>(4, engine::Color(1, 1, 1, 1)));
}

TEST_F(GeometryTest, LocalPlacementAnchorsTheQuadAtTheObject) {
    Animation2D* a = Player(ExampleAsset());
    a->transform().SetLocalPosition({3, 4, 5});
    a->SetFrame(0);
    // FramePos plays no part here: the corners lie around Correct, which is (0, 0) for this
    // centred sprite.
    EXPECT_EQ(Vertices(*a), (V3{{-2, 1, 0}, {-2, -1, 0}, {2, -1, 0}, {2, 1, 0}}));
    EXPECT_EQ(a->transform().localPosition(), Vector3(3, 4, 5)) << "stays where it is";
    EXPECT_EQ(a->CurrentPosition(), Vector3(3, 4, 5));

    a->stayOnPosition = true;
    // Showing the current frame again is enough to apply the changed placement. The object goes to
    // FramePos minus Correct, and the quad keeps its local corners.
    a->SetFrame(0);
    EXPECT_EQ(a->transform().localPosition(), Vector3(8, 28, 0)) << "moves to the frame, z becomes 0";
    EXPECT_EQ(Vertices(*a), (V3{{-2, 1, 0}, {-2, -1, 0}, {2, -1, 0}, {2, 1, 0}}));
}

TEST_F(GeometryTest, TheWindingFollowsEachFramesFlag) {
    Animation2D* a = Player(ExampleAsset());
    a->SetFrame(0);
    EXPECT_EQ(a->Winding, WindingMode::CW);
    a->SetFrame(1);  // mirrored
    EXPECT_EQ(a->Winding, WindingMode::CCW);
    // Mirroring swaps the left and right vertices, which would reverse each triangle's turn; this
    // index order turns them back.
    EXPECT_EQ(Indices(*a), (I{0, 1, 3, 3, 1, 2}));
    EXPECT_EQ(Vertices(*a), (V3{{2, 1, 0}, {2, -1, 0}, {-2, -1, 0}, {-2, 1, 0}})) << "left and right exchanged";
    // The CCW column of the texture table on the reversed rectangle: the picture is mirrored.
    EXPECT_EQ(UVs(*a), (V2{{0, 1}, {0, 0.921875f}, {0.15625f, 0.921875f}, {0.15625f, 1}}));
    a->SetFrame(2);
    EXPECT_EQ(Indices(*a), (I{0, 3, 1, 3, 2, 1}));
    const std::uint64_t before = a->mesh()->version();
    a->SetWindingOrder(WindingMode::CW);  // what a same-flag frame would leave alone
    a->SetFrame(0);
    EXPECT_EQ(Indices(*a), (I{0, 3, 1, 3, 2, 1}));
    // The indices are equal before and after, so the version count is what shows that the mesh was
    // written again.
    EXPECT_GT(a->mesh()->version(), before);
}

TEST_F(GeometryTest, EveryFrameTurnsTheSameWayOnScreen) {
    // Signed area of each triangle with x right, y up: negative is clockwise.
    Animation2D* a = Player(ExampleAsset());
    for (int frame : {0, 1}) {
        a->SetFrame(frame);
        const V3 v = Vertices(*a);
        const I t = Indices(*a);
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 p = v[t[i]], q = v[t[i + 1]], r = v[t[i + 2]];
            // The cross product is twice the signed area. Triangle 0, 3, 1 of frame 0 gives 4 * -2
            // - 0 * 0 = -8, and triangle 0, 1, 3 of the mirrored frame gives 0 * 0 - -2 * -4 = -8
            // as well.
            const float area = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            EXPECT_LT(area, 0) << "frame " << frame << " triangle " << i / 3;
        }
    }
}

TEST_F(GeometryTest, TheMaterialComesFromTheFramesIndex) {
    auto asset = Asset({Animation2DEvent(10, AnimationFlags::EVENT_ONCE,
                                         {FrameAt(0, 0, FrameFlags::WindingCW, 1), FrameAt(0, 0, FrameFlags::WindingCW, 0)})},
                       2);
    Animation2D* a = Player(asset);
    auto* r = a->GetComponent<engine::Renderer>();
    a->SetFrame(0);
    EXPECT_EQ(r->sharedMaterial(), asset->Materials[1]);
    a->SetFrame(1);
    EXPECT_EQ(r->sharedMaterial(), asset->Materials[0]);
}

TEST_F(GeometryTest, InterpolatedPlaybackMovesTheObjectBetweenFrames) {
    std::vector<Animation2DFrame> frames = {FrameAt(0, 0), FrameAt(0, 0), FrameAt(0, 0), FrameAt(4, 0)};
    frames[2].Correct = {1, 1};  // FramePos - Correct stays (0, 0); the quad is drawn around Correct
    frames[2].FramePos = {1, 1};
    Animation2D* a = Player(Asset({Animation2DEvent(10, AnimationFlags::EVENT_ONCE, frames)}));
    // Must exist before Play, because a container made by Play itself does not allow
    // interpolation.
    auto* c = engine::GameObject::Create("scene container")->AddComponent<AnimationContainer>();
    c->AllowInterpolations = true;
    a->Interpolate = true;
    a->transform().SetLocalPosition({0, 0, 7});
    ASSERT_TRUE(a->CanInterpolate());
    a->Play(0);
    Run(5);  // 0.25 s: halfway through frame 2
    EXPECT_EQ(a->CurrentFrame, 2);
    const Vector3 p = a->transform().localPosition();
    // The object moves between the FramePos minus Correct of two frames: from (0, 0) halfway to
    // (4, 0) is (2, 0). Leaving out Correct would start at (1, 1) and give (2.5, 0.5).
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // Interpolation changes x and y and keeps the object's z, unlike stayOnPosition, which sets it
    // to 0.
    EXPECT_EQ(p.z, 7.0f);
    EXPECT_EQ(Vertices(*a), (V3{{0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
    Run(4);  // 0.45 s: the last frame; the next frame is itself, so the object rests
    EXPECT_EQ(a->CurrentFrame, 3);
    EXPECT_NEAR(a->transform().localPosition().x, 4.0f, 1e-4f);
    Run(2);
    EXPECT_FALSE(a->IsPlaying());

    // The player's flag and the container's must both be on. Each is switched off in turn here,
    // with the other left on.
    a->Interpolate = false;
    EXPECT_FALSE(a->CanInterpolate());
    c->AllowInterpolations = false;
    a->Interpolate = true;
    EXPECT_FALSE(a->CanInterpolate()) << "the scene's switch";
}

TEST_F(GeometryTest, InterpolatedReversePlaybackCountsDownFromTheLastFrame) {
    std::vector<Animation2DFrame> frames = {FrameAt(0, 0), FrameAt(4, 0), FrameAt(8, 0)};
    Animation2D* a = Player(Asset({Animation2DEvent(10, AnimationFlags::EVENT_REVERSE, frames)}));
    engine::GameObject::Create("c")->AddComponent<AnimationContainer>()->AllowInterpolations = true;
    a->Interpolate = true;
    a->Play(0);
    EXPECT_EQ(a->CurrentFrame, 2);
    Run(3);  // 0.15 s: halfway from frame 1 to frame 0
    EXPECT_EQ(a->CurrentFrame, 1);
    // The target is the next lower frame: halfway from x = 4 to x = 0 is 2. Heading for the next
    // higher frame would give 6.
    EXPECT_NEAR(a->transform().localPosition().x, 2.0f, 1e-4f);
    Run(4);
    EXPECT_EQ(a->CurrentFrame, 0);
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(GeometryTest, ACloneHasItsOwnMeshAndTheSameFrame) {
    auto* parent = engine::GameObject::Create("panel");
    parent->transform().SetPosition({10, 0, 0});
    Animation2D* a = Player(ExampleAsset());
    // Passing false keeps the local values instead of the world position, so the local position
    // set next puts the player at (11, 2, 3) in the world.
    a->transform().SetParent(&parent->transform(), false);
    a->transform().SetLocalPosition({1, 2, 3});
    a->CurrentFrame = 1;
    a->Interpolate = true;
    // CurrentFrame is a plain field, and writing it draws nothing; this call brings the mesh up to
    // date before it is cloned.
    a->SetFrame();
    Animation2D* copy = a->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->mesh(), a->mesh());
    // The holder must point at the copy's own mesh. If it still held the source's, the copy would
    // draw whatever the source shows.
    EXPECT_EQ(copy->GetComponent<engine::MeshFilter>()->sharedMesh(), copy->mesh());
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_EQ(copy->transform().position(), a->transform().position());
    EXPECT_EQ(copy->CurrentFrame, 1);
    EXPECT_TRUE(copy->Interpolate);
    EXPECT_EQ(Vertices(*copy), Vertices(*a));
    EXPECT_EQ(Indices(*copy), Indices(*a));
    a->SetFrame(0);
    EXPECT_NE(Vertices(*copy), Vertices(*a)) << "the source's frame changes leave the copy alone";
}

TEST_F(GeometryTest, ACloneOfTheAnimationOnlyKeepsNamePlacementAndMaterial) {
    auto* parent = engine::GameObject::Create("panel");
    parent->transform().SetPosition({0, 5, 0});
    Animation2D* a = Player(ExampleAsset(), "badge");
    a->transform().SetParent(&parent->transform(), false);
    a->transform().SetLocalPosition({1, 2, 3});
    a->transform().SetLocalScale({2, 2, 2});
    a->transform().SetLocalEulerAngles({0, 0, 30});
    a->LocalTransform = false;  // not copied: the clone draws around Correct
    a->CurrentFrame = 2;
    a->SetFrame();
    Animation2D* c = a->CloneAnimationOnly();
    EXPECT_EQ(c->gameObject().name(), "badge");
    EXPECT_EQ(c->transform().parent(), &parent->transform());
    EXPECT_EQ(c->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(c->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(c->transform().localEulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(c->GetComponent<engine::Renderer>()->sharedMaterial(), a->GetComponent<engine::Renderer>()->sharedMaterial());
    EXPECT_NE(c->mesh(), a->mesh());
    EXPECT_EQ(c->CurrentFrame, 2);
    // The source draws around FramePos, but the clone has the default setting, so its corners
    // below lie around (0, 0) and differ from the source's.
    EXPECT_TRUE(c->LocalTransform);
    EXPECT_EQ(Vertices(*c), (V3{{-2, 1, 0}, {-2, -1, 0}, {2, -1, 0}, {2, 1, 0}}));
}

TEST_F(GeometryTest, TheEditorPreviewWithoutAnAssetOnlyLogs) {
    Animation2D* a = Player(nullptr, "title");
    a->transform().SetLocalPosition({1, 1, 1});
    a->transform().SetLocalScale({3, 3, 3});
    a->SetFrameInEdit();
    EXPECT_TRUE(engine::Log::Contains("[Animation2D] EventsAsset does not exists for title"));
    // The call gives up before it resets the scale or moves the object, so an object with no asset
    // keeps its placement.
    EXPECT_EQ(a->transform().localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(a->transform().localPosition(), Vector3(1, 1, 1));
}

TEST_F(GeometryTest, TheEditorPreviewClampsShowsAndResetsTheScale) {
    auto asset = ExampleAsset();
    Animation2D* a = Player(asset);
    auto* r = a->GetComponent<engine::Renderer>();
    a->transform().SetLocalPosition({0, 0, 4});
    a->transform().SetLocalScale({3, 3, 3});
    // Both numbers are out of range on purpose: the asset has one event, so 5 drops to 0, and the
    // negative frame rises to 0.
    a->CurrentEvent = 5;
    a->CurrentFrame = -2;
    a->SetFrameInEdit();
    EXPECT_EQ(a->CurrentEvent, 0);
    EXPECT_EQ(a->CurrentFrame, 0);
    EXPECT_EQ(r->sharedMaterial(), asset->Materials[0]);
    EXPECT_EQ(a->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(a->transform().localPosition(), Vector3(8, 28, 4)) << "the preview keeps z";
    EXPECT_EQ(Vertices(*a), (V3{{-2, 1, 0}, {-2, -1, 0}, {2, -1, 0}, {2, 1, 0}}));
}

TEST_F(GeometryTest, AQuadWithoutAPlayerUsesTheOppositeTextureColumn) {
    auto asset = ExampleAsset();
    auto* go = engine::GameObject::Create("bare");
    go->AddComponent<engine::MeshFilter>(engine::Mesh::Quad());
    // The caller's rectangle replaces the one stored in the frame, so the texture points below
    // have nothing to do with the sprite's place in its sheet.
    const engine::Rect uv(0.5f, 0.5f, 0.25f, 0.25f);
    Animation2D::SetFrameWithoutScript(*asset, *go, uv, 0, 0);
    const auto* holder = go->GetComponent<engine::MeshFilter>();
    ASSERT_NE(holder, nullptr);
    const engine::Mesh& m = *holder->sharedMesh();
    EXPECT_EQ(m.name, "bare");
    EXPECT_EQ(m.triangles(), (I{0, 3, 1, 3, 2, 1}));
    // Vertex 0, at the top left, gets the rectangle's right edge, 0.75. A player showing the same
    // unmirrored frame gives that vertex the left edge, so a rectangle that suits one path appears
    // mirrored in the other.
    EXPECT_EQ(m.uv(), (V2{{0.75f, 0.75f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}}));
    EXPECT_EQ(m.vertices(), (V3{{6, 29, 0}, {6, 27, 0}, {10, 27, 0}, {10, 29, 0}}));
    // The object was given just a mesh holder, so the renderer read here was supplied by the call.
    EXPECT_EQ(go->GetComponent<engine::Renderer>()->sharedMaterial(), asset->Materials[0]);

    Animation2D::SetFrameWithoutScript(*asset, *go, uv, 0, 1);  // mirrored
    // Read from the holder again, so the check covers whichever mesh the object holds after the
    // second call.
    const engine::Mesh& n = *go->GetComponent<engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(n.triangles(), (I{0, 1, 3, 3, 1, 2}));
    EXPECT_EQ(n.uv(), (V2{{0.5f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.75f}}));
}

TEST_F(GeometryTest, MinorOperations) {
    Animation2D* a = Player(ExampleAsset());
    a->SetColor(engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(a->mesh()->colors(), std::vector<engine::Color>(4, engine::Color(1, 0, 0, 0.5f)));
    EXPECT_EQ(a->color(), engine::Color(1, 0, 0, 0.5f));
    a->width = 4;
    a->height = 2;
    // The edges are half the size either side of the centre, with y up: a width of 4 and a height
    // of 2 give (-2, 1) and (2, -1).
    a->CalcEdges();
    EXPECT_EQ(a->topLeft, Vector2(-2, 1));
    EXPECT_EQ(a->bottomRight, Vector2(2, -1));
    // The result points into the asset's own frame storage and is not a copy, so it is usable only
    // while that storage stays in place.
    EXPECT_EQ(a->NextFramePtr(), &a->EventsAsset->Events[0].Frames[1]);
    a->CurrentFrame = 2;
    EXPECT_EQ(a->NextFramePtr(), &a->EventsAsset->Events[0].Frames[2]) << "clamped at the last frame";

    a->SetFrame(0);
    a->DumpVertexes();
    // Has to come before the development switch below, since the log keeps its earlier lines.
    EXPECT_FALSE(engine::Log::Contains("0: (")) << "development builds only";
    engine::Application::SetDevelopmentBuild(true);
    a->DumpVertexes();
    EXPECT_TRUE(engine::Log::Contains("0: (-2.0, 1.0, 0.0)"));
    EXPECT_TRUE(engine::Log::Contains("3: (2.0, 1.0, 0.0)"));

    auto mesh = engine::Mesh::Quad();
    EXPECT_TRUE(a->SetMesh(mesh));
    EXPECT_EQ(a->GetComponent<engine::MeshFilter>()->sharedMesh(), mesh);
    // A player added to an object with no MeshFilter reports the lack and stays uninitialised.
    // SetMesh then refuses, as it has no holder to fill, until InitAnimationMesh adds one.
    auto* bare = engine::GameObject::Create("no holder")->AddComponent<Animation2D>();
    EXPECT_FALSE(bare->initialized());
    EXPECT_TRUE(engine::Log::Contains("[Animation2D] no holder has no MeshFilter"));
    EXPECT_FALSE(bare->SetMesh(mesh));
    bare->InitAnimationMesh();
    EXPECT_NE(bare->GetComponent<engine::MeshFilter>(), nullptr) << "InitAnimationMesh adds a holder";
}

TEST_F(GeometryTest, ATouchTargetOnASpriteTakesItsBoxFromTheSpriteMesh) {
    Animation2D* a = Player(ExampleAsset(), "btnPlay");
    a->transform().SetPosition({10, 5, 0});
    a->SetFrame(0);
    auto* target = a->gameObject().AddComponent<ObserverCollider>();
    target->Reset();
    EXPECT_EQ(target->animation2D.get(), a);
    EXPECT_EQ(target->ColliderSize, Vector3(4, 2, 0));
    EXPECT_EQ(target->ColliderPos, Vector3(0, 0, 0));
    // The box is centred on the object at (10, 5), so it spans x from 8 to 12 and y from 4 to 6;
    // the next point is 0.5 too far right.
    EXPECT_TRUE(target->HitTest(Vector3(8.5f, 4.5f, 0)));
    EXPECT_FALSE(target->HitTest(Vector3(12.5f, 5, 0)));

    // With no player on the object there is no sprite mesh to measure, so Reset must not overwrite
    // the size given here.
    auto* plain = engine::GameObject::Create("panel")->AddComponent<ObserverCollider>(Vector3(1, 1, 0), Vector3(0));
    plain->Reset();
    EXPECT_FALSE(plain->animation2D);
    EXPECT_EQ(plain->ColliderSize, Vector3(1, 1, 0)) << "other targets keep their stored box";
}

}  // namespace
