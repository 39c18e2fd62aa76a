// The frame-loop renderer with the null back end: what each camera draws, draw order, GUI list, text layout.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/GUI.h"
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds small scenes and checks what the renderer makes of them without a window. The draw list
// tests call DrawList::Build on the fixture's camera and compare renderer names, so each box's
// name is its identity in the expected order. The loop tests install the null back end, run whole
// frames through FrameLoop, and then read counters, GUI commands and log lines. The remaining
// tests call the GUI list, the text layout and the UTF-8 decoder directly. Each test starts from
// the engine reset in the base SetUp, because hooks, settings and counters are global.
class DrawListTest : public courier::test::RenderFixture {
protected:
    void SetUp() override {
        // The base reset has to come first, since the camera made below belongs to the fresh
        // scene.
        RenderFixture::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
    }
    // Passing no mesh shares the fixture's cube, so boxes differ only in what a test sets. A null
    // material is passed on as it is, which the missing-material test relies on. The returned
    // renderer lets a caller disable it or set its sorting order in the same statement.
    MeshRenderer* Box(const char* name, const Vector3& pos, std::shared_ptr<Material> m, int layer = 0,
                      std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->SetLayer(layer);
        go->AddComponent<MeshFilter>(mesh ? mesh : cube);
        return go->AddComponent<MeshRenderer>(std::move(m));
    }
    std::vector<std::string> Names(const DrawList& l) {
        std::vector<std::string> out;
        for (const DrawItem& i : l.items()) out.push_back(i.renderer->gameObject().name());
        return out;
    }
    Camera* cam = nullptr;
    // This initializer runs when the fixture is constructed, before SetUp and the test body. The
    // cube is therefore older than any quad a test makes, and the grouping test depends on that
    // creation order.
    std::shared_ptr<Mesh> cube = Mesh::Cube();
};

// Three boxes fail the frustum test and are counted as culled: "behind", "far left" and "beyond
// far plane". The disabled and inactive ones are left out of the list without being counted.
TEST_F(DrawListTest, CullsByLayerFrustumAndEnabledState) {
    auto m = Material::Create("Standard");
    Box("seen", {0, 0, 0}, m);
    Box("behind", {0, 0, -20}, m);
    Box("far left", {-100, 0, 0}, m);
    Box("beyond far plane", {0, 0, 2000}, m);
    Box("layer 8", {1, 0, 0}, m, 8);
    Box("disabled", {2, 0, 0}, m)->SetEnabled(false);
    Box("inactive", {-2, 0, 0}, m)->gameObject().SetActive(false);
    // The centre is at x = -10.564, outside the view, but a unit cube's right side reaches
    // -10.064, inside the 10.264 limit. Culling must therefore test the bounds and not the centre
    // point.
    Box("straddles the edge", {-10.264f - 0.3f, 0, 0}, m);  // half the view is 10.264 wide here
    DrawList l;
    l.Build(*cam);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"seen", "layer 8", "straddles the edge"}));
    EXPECT_EQ(l.culledCount(), 3);
    cam->cullingMask = ~(1 << 8);
    // Building again replaces the earlier items, so one list can be reused. Clearing bit 8 of the
    // mask removes just the box on layer 8.
    l.Build(*cam);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"seen", "straddles the edge"}));
}

TEST_F(DrawListTest, OpaqueGroupsByShaderMaterialAndMeshThenBlendedFarToNear) {
    auto lit1 = Material::Create("Standard"), lit2 = Material::Create("Standard");
    auto unlit = Material::Create("Unlit/Color");
    auto sprite = Material::Create("2D/Zbuf/UnlitAlphaColoring");
    auto quad = Mesh::Quad();
    // The boxes are added in mixed order so that creation order cannot pass for the sorted one.
    // With the camera at z = -10 the sprites lie 11, 40 and 20 units away, and blending needs them
    // drawn as 40, 20, 11.
    Box("sprite near", {0, 0, 1}, sprite, 0, quad);
    Box("lit2 a", {1, 0, 0}, lit2);
    Box("unlit", {2, 0, 0}, unlit);
    Box("lit1 quad", {3, 0, 0}, lit1, 0, quad);
    Box("sprite far", {0, 0, 30}, sprite, 0, quad);
    Box("lit1 cube", {4, 0, 0}, lit1);
    Box("lit2 b", {5, 0, 0}, lit2);
    Box("sprite mid", {0, 0, 10}, sprite, 0, quad);
    DrawList l;
    l.Build(*cam);
    // Standard before Unlit/Color (shader table order); lit1 before lit2 (creation);
    // within lit1 the cube mesh (made first) before the quad.
    EXPECT_EQ(Names(l), (std::vector<std::string>{"lit1 cube", "lit1 quad", "lit2 a", "lit2 b", "unlit", "sprite far",
                                                  "sprite mid", "sprite near"}));
}

TEST_F(DrawListTest, SortingOrderComesBeforeDistanceForBlended) {
    auto sprite = Material::Create("2D/Zbuf/UnlitAlphaColoring");
    // By distance alone this box, 40 units away against 11, would be drawn first. Its higher
    // sorting order puts it last.
    Box("far, order 1", {0, 0, 30}, sprite)->sortingOrder = 1;
    Box("near, order 0", {0, 0, 1}, sprite);
    DrawList l;
    l.Build(*cam);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"near, order 0", "far, order 1"}));
}

// A null material does not drop the renderer from the list. The item carries a substitute
// material, so the object still shows up in the frame.
TEST_F(DrawListTest, RendererWithoutMaterialDrawsTheMissingMaterial) {
    Box("bare", {0, 0, 0}, nullptr);
    DrawList l;
    l.Build(*cam);
    ASSERT_EQ(l.items().size(), 1u);
    EXPECT_EQ(l.items()[0].material->name, "Missing");
}

// Inherits the main camera and the Box helper, so a frame run here already has one camera to
// render.
class RenderLoopTest : public DrawListTest {};

// Follows the counters through install, repeated install, cleared hooks and shutdown. Draw calls
// and cameras are counted per frame, while the frame count keeps growing until shutdown.
TEST_F(RenderLoopTest, InstallAddsHooksAndCountsDrawCalls) {
    auto m = Material::Create("Standard");
    Box("a", {0, 0, 0}, m);
    Box("b", {1, 0, 0}, m);
    RenderSettings::SetSkybox(RenderSettings::MakeGradientSky(Color::blue(), Color::white(), Color::gray()));
    // A HUD camera that clears depth only and sees layer 5.
    GameObject* hudGo = GameObject::Create("hud");
    auto* hud = hudGo->AddComponent<Camera>();
    hud->orthographic = true;
    hud->depth = 1;
    hud->clearFlags = CameraClearFlags::Depth;
    hud->cullingMask = 1 << 5;
    // The two masks are complements, so each box is drawn by exactly one camera and adds one call
    // to the total.
    cam->cullingMask = ~(1 << 5);
    Box("button", {0, 0, 1}, Material::Create("Unlit/Color"), 5)->transform().SetParent(&hudGo->transform(), false);

    struct Gui : Component {
        void OnGUI() override {
            GUI::SetDepth(-1000);
            GUI::DrawTexture(Rect(0, 0, 10, 10), Texture2D::Solid(Color::black()));
        }
    };
    GameObject::Create("gui")->AddComponent<Gui>();

    EXPECT_TRUE(Render::Install(RenderBackendKind::Null));
    EXPECT_TRUE(Render::Install(RenderBackendKind::Null));  // idempotent
    // Two frames show which counters restart: the draw calls stay at 5 and not 10, and the cameras
    // at 2 and not 4. The GUI list likewise holds one command, not two.
    FrameLoop::RunFrames(2);
    // Main camera: sky + a + b; the HUD camera: the button (the main camera does not see layer 5,
    // the HUD camera no other); the GUI: one texture.
    EXPECT_EQ(Render::drawCalls(), 1 + 2 + 1 + 1);
    EXPECT_EQ(Render::framesRendered(), 2);
    auto* null = dynamic_cast<NullRenderBackend*>(Render::backend());
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->camerasRendered(), 2);
    ASSERT_EQ(GUI::commands().size(), 1u);
    EXPECT_EQ(GUI::commands()[0].depth, -1000);

    // Cleared hooks come back with the next Install, once.
    FrameLoop::ClearHooks();
    // The second call must not add the hooks again. Doubled hooks would render the single frame
    // twice and take the frame count from 2 to 4 instead of 3.
    EXPECT_TRUE(Render::Install(RenderBackendKind::Null));
    EXPECT_TRUE(Render::Install(RenderBackendKind::Null));
    FrameLoop::RunFrames(1);
    EXPECT_EQ(Render::framesRendered(), 3);
    EXPECT_EQ(Render::drawCalls(), 1 + 2 + 1 + 1);

    Render::Shutdown();
    // A frame run after shutdown must leave both counters at zero, which shows that the loop no
    // longer reaches the renderer.
    FrameLoop::RunFrames(1);
    EXPECT_EQ(Render::drawCalls(), 0);
    EXPECT_EQ(Render::framesRendered(), 0);
}

TEST_F(RenderLoopTest, ScreenshotWithoutAWindowFailsWithALogLine) {
    Render::Install(RenderBackendKind::Null);
    // The request only marks a screenshot as pending, and the next frame handles it. A failed
    // attempt also clears the pending state, so it is not retried, and the path stays readable
    // afterwards.
    Render::RequestScreenshot("/tmp/never-written.png");
    EXPECT_TRUE(Render::screenshotPending());
    FrameLoop::RunFrames(1);
    EXPECT_FALSE(Render::screenshotPending());
    EXPECT_FALSE(Render::lastScreenshotOk());
    EXPECT_EQ(Render::lastScreenshotPath(), "/tmp/never-written.png");
    EXPECT_TRUE(Log::Contains("not written: no window"));
}

TEST_F(RenderLoopTest, GLWithoutAWindowFallsBackToNull) {
    ASSERT_FALSE(Window::isOpen());
    // False means that the requested kind was not installed, not that there is no renderer. A
    // caller that needs GL has to check this result, because the null back end takes its place.
    EXPECT_FALSE(Render::Install(RenderBackendKind::GL));
    ASSERT_TRUE(Render::installed());
    EXPECT_EQ(Render::backend()->kind(), RenderBackendKind::Null);
}

// Higher depths are drawn first, and equal depths keep their call order. Depths 5, -1000, 5 for
// sequences 0, 1, 2 therefore give the order 0, 2, 1.
TEST_F(RenderLoopTest, GuiListSortsByDepthThenCallOrderAndResetsEachFrame) {
    GUI::BeginFrame();
    auto t = Texture2D::Solid(Color::white());
    GUI::SetDepth(5);
    GUI::DrawTexture(Rect(0, 0, 1, 1), t);   // 0
    GUI::SetDepth(-1000);
    GUI::SetColor(Color(0, 0, 0, 0.5f));
    GUI::DrawTexture(Rect(0, 0, 2, 2), t);   // 1: drawn last (on top)
    GUI::SetDepth(5);
    GUI::Label(Rect(0, 0, 3, 3), "hi");      // 2: after 0, same depth
    // The cast gives the null a definite pointer type for the call. No command is recorded, which
    // is why three remain, but a line is logged.
    GUI::DrawTexture(Rect(0, 0, 4, 4), static_cast<const Texture*>(nullptr));  // nothing
    std::vector<const GUI::Command*> order;
    GUI::SortedForDrawing(order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->sequence, 0);
    EXPECT_EQ(order[1]->sequence, 2);
    EXPECT_EQ(order[2]->sequence, 1);
    EXPECT_EQ(order[2]->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(order[1]->text, "hi");
    EXPECT_TRUE(Log::Contains("no texture given"));
    // Starting a frame also resets the current depth and colour, so one frame's GUI state cannot
    // leak into the next. The sorted pointers are read before this call empties the command list.
    GUI::BeginFrame();
    EXPECT_TRUE(GUI::commands().empty());
    EXPECT_EQ(GUI::depth(), 0);
    EXPECT_EQ(GUI::color(), Color::white());
}

TEST_F(RenderLoopTest, GUITextureComponentDrawsWhileEnabled) {
    auto* g = GameObject::Create("overlay")->AddComponent<GUITexture>();
    g->texture = Texture2D::Solid(Color::white());
    g->color = Color(1, 1, 1, 0.25f);
    Render::Install();
    FrameLoop::RunFrames(1);
    ASSERT_EQ(GUI::commands().size(), 1u);
    // With no rectangle set, the component covers the whole 1280 by 720 screen.
    EXPECT_EQ(GUI::commands()[0].rect, Rect(0, 0, 1280, 720));
    EXPECT_FLOAT_EQ(GUI::commands()[0].color.a, 0.25f);
    g->SetEnabled(false);
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(GUI::commands().empty());
}

TEST_F(RenderLoopTest, TextMeshLayoutAnchorsAndBounds) {
    auto* t = GameObject::Create("label")->AddComponent<TextMesh>("AB\nC");
    t->characterSize = 1;
    t->fontSize = 10;  // one em = 1 world unit
    // The default anchor is the upper left, so the block starts at x = 0 and hangs down from y =
    // 0. These bounds are the reference for the later checks. The newline starts a second line but
    // makes no quad, so "AB\nC" gives three.
    const Bounds ul = t->localBounds();
    EXPECT_NEAR(ul.max().y, 0, 1e-5f);
    EXPECT_NEAR(ul.min().x, 0, 1e-5f);
    EXPECT_GT(ul.size().x, 0.5f);
    EXPECT_GT(ul.size().y, 1.5f);  // two lines
    EXPECT_EQ(t->Layout().size(), 3u);

    t->anchor = TextAnchor::MiddleCenter;
    const Bounds mc = t->localBounds();
    EXPECT_NEAR(mc.center.x, 0, 1e-4f);
    EXPECT_NEAR(mc.center.y, 0, 1e-4f);
    EXPECT_NEAR(mc.size().x, ul.size().x, 1e-4f);

    t->anchor = TextAnchor::LowerRight;
    EXPECT_NEAR(t->localBounds().max().x, 0, 1e-4f);
    EXPECT_NEAR(t->localBounds().min().y, 0, 1e-4f);

    // Centre alignment moves the short line to the middle of the block.
    t->anchor = TextAnchor::UpperLeft;
    t->alignment = TextAlignment::Center;
    const auto& quads = t->Layout();
    const float cMid = (quads[2].min.x + quads[2].max.x) * 0.5f;
    // If the glyphs are about equally wide, a left-aligned C would be centred a quarter of the
    // block's width from the middle. The tolerance of a fifth tells the two alignments apart.
    EXPECT_NEAR(cMid, ul.center.x, ul.size().x * 0.2f);

    t->transform().SetPosition({10, 0, 0});
    t->transform().SetLocalScale({2, 2, 2});
    // Local bounds ignore the transform, while these include it: a scale of 2 doubles the width,
    // and the move to x = 10 leaves the size alone.
    EXPECT_NEAR(t->bounds().size().x, ul.size().x * 2, 1e-4f);

    t->text = "";
    EXPECT_TRUE(t->Layout().empty());
}

TEST_F(RenderLoopTest, Utf8DecodingReplacesBadBytes) {
    std::vector<char32_t> cps;
    // C3 A9 carries the bits 0x03 and 0x29, and 0x03 << 6 | 0x29 is 0xE9. The three-byte sequence
    // gives 0x2000 + 0x80 + 0x2C = 0x20AC.
    Font::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC", cps);
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC'}));
    // The literal is split because b is a hex digit and would otherwise extend the escape. FF can
    // never start a sequence, and the final C3 lacks its second byte, so each becomes one U+FFFD
    // while the b between them survives. The output vector is replaced, not appended to.
    Font::DecodeUtf8("\xFF" "b\xC3", cps);
    EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD, U'b', 0xFFFD}));
}

}  // namespace
