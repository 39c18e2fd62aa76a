// The OpenGL back end under a real window (Xvfb + llvmpipe in CI): screenshots with real content.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GUI.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/WindowFrame.h"
#include "tests/render/SampleScene.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace engine;
using courier::test::RenderOneFrame;
using courier::test::SampleScene;

namespace {

// Gives a test a fresh engine, a 1280 x 720 window and the GL renderer. The tests build a few
// objects, run one frame and compare single pixels with colours worked out by hand. Many of those
// pixels are written as literal coordinates, so changing the window size means moving them too.
class WindowTest : public courier::test::RenderFixture {
protected:
    // The engine is reset before the window opens, so the screen size the window sets is not wiped
    // again. A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        ASSERT_TRUE(Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_EQ(Screen::width(), 1280);
        ASSERT_EQ(Screen::height(), 720);
        // Comes after Window::Open because the GL back end draws into the window's context.
        ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    }
    // The engine's tear-down comes first, while the window is still open, since Window::Close also
    // shuts down the GL renderer.
    void TearDown() override {
        RenderFixture::TearDown();
        Window::Close();
    }
    // Each call runs a whole engine frame, so a change made between two calls shows only in the
    // second picture.
    Image Frame() { return RenderOneFrame(); }
    // An orthographic camera at z = -10 looking along +z, clearing to black.
    static Camera* BlackOrthoCamera(float orthographicSize = 5.0f) {
        GameObject* go = GameObject::Create("cam");
        go->transform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        // Half the height of the view in world units: the default 5 shows 10 units over 720
        // pixels, which is 72 pixels a unit, and x reaches about 8.9 to either side. Objects
        // placed further out than that are not in the picture.
        cam->orthographicSize = orthographicSize;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        return cam;
    }
    // Takes what WorldToScreenPoint returns and drops the fractions. The point must lie inside the
    // picture: y 719.5 gives row 0, but y 720 would give row -1.
    static Color At(const Image& img, const Vector3& screen) {
        // Screen points are bottom-up, images top-down.
        return img.ColorAt(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
    }
    // GUI rectangles count rows from the top as images do, so nothing is flipped here.
    static Color AtGui(const Image& img, int x, int y) { return img.ColorAt(x, y); }
};

// Compares red, green and blue with the same tolerance and leaves alpha out. EXPECT rather than
// ASSERT, so one wrong channel does not hide the others or end the test.
void ExpectColor(const Color& got, const Color& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// Perceived brightness; the weights add up to 1, so white gives 1. It lets lit and shaded spots be
// compared by one number whatever their tint.
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The one test here that reads its picture from a PNG file, so it covers the screenshot request,
// the writing and the reading back as well as the drawing.
TEST_F(WindowTest, SampleSceneScreenshotHasSkyGroundVehicleAndHud) {
    const SampleScene s = SampleScene::Build();
    // The process id keeps test processes running side by side from writing to the same file.
    const std::string path = ::testing::TempDir() + "render-sample-" + std::to_string(getpid()) + ".png";
    // Asked for before the frame runs, because the frame is what takes the picture;
    // lastScreenshotOk is then checked after it.
    Render::RequestScreenshot(path);
    FrameLoop::RunFrames(1);
    Window::Swap();
    ASSERT_TRUE(Render::lastScreenshotOk()) << Log::History().back();
    Image img;
    std::string reason;
    ASSERT_TRUE(ReadPng(path, img, reason)) << "the screenshot is not a readable PNG: " << reason;
    // COURIER_RENDER_SHOTS=DIR keeps the picture for a look.
    if (const char* keep = std::getenv("COURIER_RENDER_SHOTS"))
        std::filesystem::copy_file(path, std::string(keep) + "/sample.png", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // Sky in the top rows: blue above, lighter towards the horizon.
    for (int x : {40, 640, 1000}) {
        // kSkyTop has blue 0.70 above red and kSkyHorizon only 0.20, so the 0.25 margin tells the
        // top colour from the horizon's.
        const Color top = img.ColorAt(x, 2);
        EXPECT_GT(top.b, top.r + 0.25f) << "sky at x " << x;
        EXPECT_GT(top.b, 0.6f);
    }
    // Row 200 is nearer the horizon than row 2. By their constants the horizon's brightness is
    // about 0.83 and the top's about 0.42.
    EXPECT_GT(Luma(img.ColorAt(640, 200)), Luma(img.ColorAt(640, 2)));

    // Ground in the bottom rows: green dominates.
    for (int x : {20, 1260}) {
        // Columns near both sides of the picture. Only the order of the channels is checked, as
        // lighting changes how bright kGround comes out.
        const Color c = img.ColorAt(x, 715);
        EXPECT_GT(c.g, c.r + 0.1f) << "ground at x " << x;
        EXPECT_GT(c.g, c.b + 0.1f) << "ground at x " << x;
    }

    // The vehicle where the camera must see it: the front face's centre.
    const Vector3 front = s.mainCamera->WorldToScreenPoint(s.vehicle->transform().position() + Vector3(0, 0, -1.8f));
    const Color v = At(img, front);
    // Light scales all the channels, so ratios are tested rather than the colour itself: kVehicle
    // has red at 6 times green and 9 times blue, well clear of 2.5 even when shaded.
    EXPECT_GT(v.r, 0.4f);
    EXPECT_GT(v.r, v.g * 2.5f);
    EXPECT_GT(v.r, v.b * 2.5f);

    // The HUD quad at its corner.
    const Vector3 gauge = s.hudCamera->WorldToScreenPoint(s.hudQuad->transform().position());
    // Screen points count y from the bottom, so these two limits mean the bottom right corner.
    // They check the HUD camera's projection before the pixel is read through it.
    EXPECT_GT(gauge.x, 1100);
    EXPECT_LT(gauge.y, 200);
    ExpectColor(At(img, gauge), SampleScene::kHudQuad, 0.02f, "HUD quad");

    // A step of 28 bytes looks at every seventh pixel and stays on a red byte. Each colour is
    // packed into one number, and more than 200 different ones show gradients and shading rather
    // than a few flat fills.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4 * 7)
        colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u);
}

TEST_F(WindowTest, VehicleCastsAShadowOnTheGround) {
    // No props, so no other box can throw a shadow on the lit spot.
    const SampleScene s = SampleScene::Build(0);
    // The sun (elevation 50, from behind on the left) throws the box's shadow out of its right side
    // by about a unit; the same spot on the left is lit. Both lie on the road, in the camera's view.
    const Vector3 base = s.vehicle->transform().position();
    const Vector3 shadowed = base + Vector3(1.2f, -0.75f, -0.5f);
    const Vector3 lit = base + Vector3(-1.2f, -0.75f, -0.5f);
    // The soft four-tap edge and the hard one-tap edge both cast it; no taps casts none.
    for (int taps : {4, 1, 0}) {
        SCOPED_TRACE(taps);
        // Starts from the current quality and changes the tap count alone, so the three pictures
        // differ in nothing else.
        RenderQuality q = Render::quality();
        q.shadowTaps = taps;
        Render::SetQuality(q);
        const Image img = Frame();
        // Both spots come from the same picture and mirror each other about the vehicle, so the
        // ratio of their brightness does not hang on how strong the sun or the ambient light is.
        const float ls = Luma(At(img, s.mainCamera->WorldToScreenPoint(shadowed)));
        const float ll = Luma(At(img, s.mainCamera->WorldToScreenPoint(lit)));
        if (taps > 0) {
            EXPECT_LT(ls, ll * 0.8f) << "shadowed " << ls << " lit " << ll;
        } else {
            EXPECT_NEAR(ls, ll, ll * 0.05f) << "no shadows: both spots lit alike";
        }
    }
}

TEST_F(WindowTest, ShadowsFallOnEveryPieceOfACutGround) {
    // Draws wholly off the sun's shadow map skip its lookups, and so do the squares of a large mesh
    // that lie off it: every shadow must fall on a ground of many pieces as on one whole ground
    // (big enough to reach past the map on every side), and the two pictures must match.
    // Two casters: the vehicle by the map's centre and a raised slab well towards its far side.
    const SampleScene s = SampleScene::Build(0);
    // The scene's own ground and road are switched off so that the floors made below are the only
    // surface to catch shadows. They are found by the names SampleScene gives them.
    for (const char* name : {"Ground", "Road"}) GameObject::Find(name)->SetActive(false);
    auto paint = Material::Create("Standard");
    paint->SetColor(Color(0.6f, 0.62f, 0.58f));
    GameObject* slab = GameObject::Create("Slab");
    slab->transform().SetPosition({6, 2, 34});
    slab->transform().SetLocalScale({3, 0.3f, 3});
    slab->AddComponent<MeshFilter>(Mesh::Cube());
    slab->AddComponent<MeshRenderer>(paint);
    // Makes one flat square of ground centred on the given point. Whole ground and pieces go
    // through it with the same material, so the cutting is the only difference between them.
    auto floor = [&](const char* name, float size, int divisions, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>(Mesh::Plane(size, divisions));
        // A floor that cast shadows would add itself to the shadow map, and differently for one
        // mesh than for many.
        go->AddComponent<MeshRenderer>(paint)->castShadows = false;
        return go;
    };
    // The sun (elevation 50, yaw 30) throws shadows towards +x and +z: a spot in each shadow (the
    // slab's seen below it) and one beside it in the light.
    const Vector3 base = s.vehicle->transform().position();
    // Pairs of a shadowed spot and a lit one. The slab's centre is 2 up, so its shadow lands 2 /
    // tan 50 = 1.68 away: 0.84 along x and 1.45 along z, from (6, 34) to (6.84, 35.45). That
    // shadow is about 3 wide, so a spot 4 to the left is in the light.
    const Vector3 spots[] = {base + Vector3(1.2f, -0.75f, -0.5f), base + Vector3(-1.2f, -0.75f, -0.5f),
                             Vector3(6.84f, 0, 35.45f), Vector3(2.84f, 0, 35.45f)};
    // Around the centre below, the ground spans x from -56 to 56 and z from -34 to 78. The size
    // must stay a whole multiple of the piece, or the pieces would not cover the same area.
    constexpr float kSize = 112, kPiece = 4;
    const Vector3 centre(0, 0, 22);
    for (int taps : {4, 1}) {
        SCOPED_TRACE(taps);
        RenderQuality q = Render::quality();
        q.shadowTaps = taps;
        Render::SetQuality(q);
        // 112 / 4 = 28 divisions, so the whole ground's squares fall exactly where the separate
        // pieces will lie.
        GameObject* whole = floor("Whole", kSize, static_cast<int>(kSize / kPiece), centre);
        const Image one = Frame();
        // Must be out of the scene before the pieces are drawn: two surfaces at the same height
        // would hide one another, and the second picture would not show the pieces alone.
        Destroy(whole);
        std::vector<GameObject*> pieces;
        // Centres run from -54 to 54 in steps of 4, 28 each way, which makes 784 pieces.
        for (float x = -kSize / 2 + kPiece / 2; x < kSize / 2; x += kPiece)
            for (float z = -kSize / 2 + kPiece / 2; z < kSize / 2; z += kPiece)
                pieces.push_back(floor("Piece", kPiece, 1, centre + Vector3(x, 0, z)));
        const Image cut = Frame();
        // Cleared for the next tap count, whose whole ground would otherwise lie in the same plane
        // as these.
        for (GameObject* p : pieces) Destroy(p);
        // Steps over the pairs: i is the shadowed spot, i + 1 the lit one and i / 2 the caster's
        // number in the messages.
        for (int i = 0; i < 4; i += 2) {
            const float shade1 = Luma(At(one, s.mainCamera->WorldToScreenPoint(spots[i])));
            const float light1 = Luma(At(one, s.mainCamera->WorldToScreenPoint(spots[i + 1])));
            const float shadeCut = Luma(At(cut, s.mainCamera->WorldToScreenPoint(spots[i])));
            const float lightCut = Luma(At(cut, s.mainCamera->WorldToScreenPoint(spots[i + 1])));
            EXPECT_LT(shade1, light1 * 0.8f) << "caster " << i / 2 << ": shadowed " << shade1 << " lit " << light1;
            EXPECT_NEAR(shadeCut, shade1, 0.01f) << "caster " << i / 2 << " on the cut ground";
            EXPECT_NEAR(lightCut, light1, 0.01f) << "caster " << i / 2 << " on the cut ground";
        }
        long differ = 0;
        // Compares channel by channel over the whole picture, which the four spots cannot do. The
        // bytes become int before the subtraction, so a negative difference does not wrap round.
        // The limit leaves room for a few pixels on shadow edges.
        for (std::size_t i = 0; i < one.rgba.size(); ++i) differ += std::abs(one.rgba[i] - cut.rgba[i]) > 24;
        EXPECT_LT(differ, 50) << "bytes more than 24 apart between the whole and the cut ground";
    }
}

TEST_F(WindowTest, EachFogModeShadesALitQuadByItsFormula) {
    // A white lit quad 10 units in front of the camera, lit by the ambient light alone, fogged to
    // black: the centre pixel is 255 times the fog's factor at that distance.
    Camera* cam = BlackOrthoCamera();
    // Keeps the helper's position and black clear colour but draws in perspective. The camera is
    // at z = -10 and the quad at 0, which gives the distance of 10 used in the factors below.
    cam->orthographic = false;
    GameObject* quad = GameObject::Create("quad");
    quad->transform().SetLocalScale({8, 8, 1});
    quad->AddComponent<MeshFilter>(Mesh::Quad());
    auto* renderer = quad->AddComponent<MeshRenderer>(Material::Create("Standard"));
    RenderSettings::SetAmbientLight(Color(1, 1, 1, 1));
    RenderSettings::SetAmbientIntensity(1.0f);
    RenderSettings::SetFogColor(Color(0, 0, 0, 1));
    RenderSettings::SetFogStartDistance(5.0f);
    RenderSettings::SetFogEndDistance(15.0f);
    RenderSettings::SetFogDensity(0.05f);
    // The factors at distance 10: linear is (15 - 10) / (15 - 5) = 0.5, exponential is e to the
    // -(0.05 x 10), about 0.61, and squared is e to the -(0.5 x 0.5), about 0.78. The red bytes
    // expected are 255, 127.5, about 155 and about 199.
    struct Case {
        const char* name;
        bool fog;
        FogMode mode;
        float factor;
    } cases[] = {
        {"no fog", false, FogMode::Linear, 1.0f},
        {"linear", true, FogMode::Linear, 0.5f},
        {"exponential", true, FogMode::Exponential, std::exp(-0.5f)},
        {"squared", true, FogMode::ExponentialSquared, std::exp(-0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings::SetFog(c.fog);
        RenderSettings::SetFogMode(c.mode);
        const Image img = Frame();
        const std::uint8_t* px = img.At(img.width / 2, img.height / 2);
        EXPECT_NEAR(px[0], 255.0f * c.factor, 3.0f);
        // White light on a white quad faded to black stays grey, so a difference between red and
        // blue would mean a tint from somewhere else.
        EXPECT_EQ(px[0], px[2]);
    }
    // A textured material is drawn with its texture: red, fogged the same.
    auto red = Material::Create("Standard");
    red->SetMainTexture(Texture2D::Solid(Color(1, 0, 0, 1)));
    renderer->SetSharedMaterial(red);
    RenderSettings::SetFog(true);
    // The loop left the mode at ExponentialSquared, so linear is set again: 255 x 0.5 = 127.5 for
    // red, and blue stays 0 because neither the texture nor the fog has any.
    RenderSettings::SetFogMode(FogMode::Linear);
    const Image img = Frame();
    const std::uint8_t* px = img.At(img.width / 2, img.height / 2);
    EXPECT_NEAR(px[0], 127.5f, 3.0f);
    EXPECT_EQ(px[2], 0);
}

TEST_F(WindowTest, TwoDShadersOnAKnownTexture) {
    Camera* cam = BlackOrthoCamera();

    auto red = Texture2D::Solid(Color(1, 0, 0, 1));
    auto blue = Texture2D::Solid(Color(0, 0, 1, 1));
    auto quad = Mesh::Quad();
    // Puts a quad 1.5 wide at the given x and returns the screen point of its centre, where its
    // colour is read later. The places are 2.5 apart, so neighbours never overlap.
    auto place = [&](const char* name, float x, std::shared_ptr<Material> m) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({x, 0, 0});
        go->transform().SetLocalScale({1.5f, 1.5f, 1});
        go->AddComponent<MeshFilter>(quad);
        go->AddComponent<MeshRenderer>(m);
        return cam->WorldToScreenPoint({x, 0, 0});
    };
    auto coloring = Material::Create("2D/Zbuf/UnlitAlphaColoring");
    coloring->SetMainTexture(red);
    coloring->SetColor(Color(1, 1, 1, 0.5f));
    auto opacity = Material::Create("2D/UnlitAlpha Opacity");
    opacity->SetMainTexture(red);
    opacity->SetColor(Color(0, 1, 1, 1));  // red x cyan = black, opaque
    auto hidden = Material::Create("2D/UnlitAlpha Opacity");
    hidden->SetMainTexture(red);
    hidden->SetColor(Color(1, 1, 1, -0.5f));  // at or below 0: invisible
    auto multi = Material::Create("2D/Zbuf/UnlitAlphaMulti");
    multi->SetMainTexture(red);
    multi->SetTexture("_SubTex", blue);
    multi->SetColor(Color(1, 1, 1, 1.5f));
    multi->SetColor("_SubColor", Color(1, 1, 1, 0.25f));
    // Copies, because all three variants are drawn in the same frame and each must keep its own
    // values. A change to a copy must not reach the first material.
    auto multiEnd = std::make_shared<Material>(*multi);
    multiEnd->SetColor("_SubColor", Color(1, 1, 1, 1));
    auto multiBlend = std::make_shared<Material>(*multi);
    // The copied _SubColor alpha is still 0.25, yet an even mix of red and blue is expected, so
    // this shows _Blend taking effect.
    multiBlend->SetFloat("_Blend", 0.5f);
    // On a white background the coloring's alpha shows as a lighter red.
    const Vector3 pc = place("coloring", -7, coloring);
    const Vector3 po = place("opacity", -4.5f, opacity);
    const Vector3 ph = place("hidden", -2, hidden);
    const Vector3 pm = place("multi", 0.5f, multi);
    const Vector3 pe = place("multi end", 3, multiEnd);
    const Vector3 pb = place("multi blend", 5.5f, multiBlend);

    // A grey strip behind the opacity quad shows its black is drawn, not the background.
    auto grey = Material::Create("Unlit/Color");
    grey->SetColor(Color(0.5f, 0.5f, 0.5f));
    GameObject* back = GameObject::Create("back");
    // At z = 5 it lies behind the quads. It covers x from -5.25 to -1.25, exactly as far as the
    // opacity and hidden quads reach, and the others keep the black background. The hidden quad
    // must therefore read as this grey.
    back->transform().SetPosition({-3.25f, 0, 5});
    back->transform().SetLocalScale({4, 4, 1});
    back->AddComponent<MeshFilter>(quad);
    back->AddComponent<MeshRenderer>(grey);

    const Image img = Frame();
    ExpectColor(At(img, pc), Color(0.5f, 0, 0), 0.02f, "UnlitAlphaColoring: red at half alpha over black");
    ExpectColor(At(img, po), Color(0, 0, 0), 0.02f, "UnlitAlpha Opacity: texture times colour");
    ExpectColor(At(img, ph), Color(0.5f, 0.5f, 0.5f), 0.02f, "UnlitAlpha Opacity with alpha below 0 is invisible");
    ExpectColor(At(img, pm), Color(0.75f, 0, 0.25f), 0.02f, "UnlitAlphaMulti a quarter of the way");
    ExpectColor(At(img, pe), Color(0, 0, 1), 0.02f, "UnlitAlphaMulti at the end");
    ExpectColor(At(img, pb), Color(0.5f, 0, 0.5f), 0.02f, "UnlitAlphaMulti with _Blend");
}

TEST_F(WindowTest, TextMeshAndGuiLabelDrawGlyphs) {
    Camera* cam = BlackOrthoCamera();
    auto* tm = GameObject::Create("text")->AddComponent<TextMesh>("Courier 123");
    tm->anchor = TextAnchor::MiddleCenter;
    tm->fontSize = 20;
    tm->color = Color(1, 1, 0, 1);
    // Draws through OnGUI, which the engine calls during the frame, so the label is tested on the
    // same path that game components use.
    struct Labeler : Component {
        void OnGUI() override {
            GUI::SetColor(Color(0, 1, 1, 1));
            GUI::SetFontSize(32);
            GUI::Label(Rect(20, 20, 400, 60), "Score 9000");
        }
    };
    GameObject::Create("gui")->AddComponent<Labeler>();
    const Image img = Frame();

    const Bounds b = tm->bounds();
    // The camera is not turned, so the smallest corner of the bounds lands at the bottom left on
    // screen and the largest at the top right. Together they frame the pixels to count.
    const Vector3 lo = cam->WorldToScreenPoint(b.min()), hi = cam->WorldToScreenPoint(b.max());
    int yellow = 0, inBox = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
            ++inBox;
            const Color c = img.ColorAt(x, img.height - 1 - y);
            // The comparison adds 0 or 1. Halves as limits also count the glyph edges that are
            // more yellow than background.
            yellow += c.r > 0.5f && c.g > 0.5f && c.b < 0.2f;
        }
    EXPECT_GT(yellow, inBox / 20) << "text mesh glyph pixels";
    EXPECT_LT(yellow, inBox * 9 / 10) << "glyphs, not a filled box";

    int cyan = 0, outside = 0;
    // Searches a wider area than the label's rectangle, which spans x 20 to 420 and y 20 to 80, so
    // glyphs spilling over its edges are counted as outside.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 500; ++x) {
            const Color c = img.ColorAt(x, y);
            const bool isCyan = c.g > 0.5f && c.b > 0.5f && c.r < 0.2f;
            const bool inRect = x >= 20 && x < 420 && y >= 20 && y < 80;
            cyan += isCyan && inRect;
            outside += isCyan && !inRect;
        }
    EXPECT_GT(cyan, 300) << "GUI label pixels";
    EXPECT_EQ(outside, 0) << "the label starts at its rectangle's top left";
}

TEST_F(WindowTest, GuiDrawTextureUsesTopLeftOriginAndDepth) {
    GameObject* camGo = GameObject::Create("cam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // The textures are members, so they are made once with the component and live as long as it
    // does, not made anew in each OnGUI.
    struct Painter : Component {
        std::shared_ptr<Texture2D> red = Texture2D::Solid(Color(1, 0, 0, 1));
        std::shared_ptr<Texture2D> green = Texture2D::Solid(Color(0, 1, 0, 1));
        void OnGUI() override {
            // Green is drawn first but has the lower depth, so it ends on top only if depth
            // outranks the order of the calls. The two overlap from x 50 to 100, where pixel (75,
            // 25) is read.
            GUI::SetDepth(-10);  // in front
            GUI::DrawTexture(Rect(50, 0, 100, 50), green);
            GUI::SetDepth(0);
            GUI::DrawTexture(Rect(0, 0, 100, 50), red);
            // The colour applies to the draws after it, so it is set last and tints only the lower
            // rectangle: red at half alpha over black gives 0.5.
            GUI::SetColor(Color(1, 1, 1, 0.5f));
            GUI::DrawTexture(Rect(0, 600, 100, 50), red);
        }
    };
    GameObject::Create("gui")->AddComponent<Painter>();
    const Image img = Frame();
    ExpectColor(AtGui(img, 10, 10), Color(1, 0, 0), 0.01f, "red at the top left");
    ExpectColor(AtGui(img, 75, 25), Color(0, 1, 0), 0.01f, "lower depth on top");
    ExpectColor(AtGui(img, 10, 60), Color(0, 0, 0), 0.01f, "below the rectangle");
    ExpectColor(AtGui(img, 10, 625), Color(0.5f, 0, 0), 0.02f, "tinted half transparent");
}

TEST_F(WindowTest, CamerasShareTheScreenByDepthWithClearFlags) {
    SampleScene::Build(0);
    // A second camera in the right quarter with a solid clear, drawn after the main one.
    GameObject* go = GameObject::Create("inset");
    go->transform().SetPosition({0, 50, 0});
    auto* inset = go->AddComponent<Camera>();
    // Camera rectangles count from the bottom left, so this is the top right: columns 960 to 1279
    // and image rows 0 to 179. Of the two pixels read in row 40, x 1200 is inside and x 900
    // outside.
    inset->rect = Rect(0.75f, 0.75f, 0.25f, 0.25f);
    inset->depth = 0.5f;
    inset->clearFlags = CameraClearFlags::SolidColor;
    inset->backgroundColor = Color(1, 0, 1, 1);
    // Draws no layer at all, so only the camera's clear shows in its rectangle.
    inset->cullingMask = 0;
    const Image img = Frame();
    ExpectColor(AtGui(img, 1200, 40), Color(1, 0, 1), 0.01f, "inset camera's clear colour");
    const Color sky = AtGui(img, 900, 40);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "the main camera's sky outside the inset";
    // Depth-only HUD camera kept the main camera's picture under its quad's surroundings.
    EXPECT_GT(AtGui(img, 640, 715).g, 0.3f);
}

TEST_F(WindowTest, MeshChangesReachTheScreen) {
    Camera* cam = BlackOrthoCamera();
    auto m = Material::Create("Unlit/Color");
    GameObject* go = GameObject::Create("q");
    auto* f = go->AddComponent<MeshFilter>(Mesh::Quad());
    go->AddComponent<MeshRenderer>(m);
    // The quad reaches only 0.5 from the centre, so x = 3 is background at first and is covered
    // once the right edge moves to 4.
    const Vector3 right = cam->WorldToScreenPoint({3, 0, 0});
    EXPECT_LT(At(Frame(), right).r, 0.5f);
    // Only the positions change and the triangles stay. The mesh has already been drawn once, so
    // the new shape appears only if the renderer notices the change.
    f->mesh()->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {4, 0.5f, 0}, {4, -0.5f, 0}});
    EXPECT_GT(At(Frame(), right).r, 0.9f);
    EXPECT_GT(Render::drawCalls(), 0);
}

TEST_F(WindowTest, SkyFallsBackToTheBackgroundColourWithoutASkyMaterial) {
    GameObject* camGo = GameObject::Create("cam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
    // The camera's clear flags are left as they come; with no sky material the background colour
    // has to fill the picture instead.
    RenderSettings::SetSkybox(nullptr);
    ExpectColor(AtGui(Frame(), 640, 360), Color(0.2f, 0.4f, 0.6f), 0.01f, "background colour");
}

}  // namespace

namespace {

// Opens no window itself, so a test can choose its size or close it early. TearDown closes it
// regardless, so Window::Close must bear being called when the window is already gone.
class WindowSizeTest : public courier::test::RenderFixture {
protected:
    void TearDown() override {
        RenderFixture::TearDown();
        Window::Close();
    }
};

TEST_F(WindowSizeTest, ScreenAndCameraAspectFollowTheWindow) {
    WindowOptions o;
    o.width = 800;
    o.height = 600;
    o.vsync = false;
    ASSERT_TRUE(Window::Open(o));
    // Checked before a renderer is installed: the screen size comes from opening the window alone.
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    FrameLoop::RunFrames(1);
    Image img;
    ASSERT_TRUE(Render::ReadPixels(img));
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 600);

    // Fullscreen on the 1280x720 virtual screen.
    Window::SetFullscreen(true);
    EXPECT_TRUE(Window::fullscreen());
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Window::SetFullscreen(false);
    EXPECT_FALSE(Window::fullscreen());
}

// Closing the window must uninstall the renderer and log that it did, so that a later frame does
// not draw into a context that no longer exists.
TEST_F(WindowSizeTest, ClosingTheWindowTakesTheGLRendererDown) {
    WindowOptions o;
    o.vsync = false;
    ASSERT_TRUE(Window::Open(o));
    ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    Window::Close();
    EXPECT_FALSE(Render::installed());
    EXPECT_TRUE(Log::Contains("the renderer is shut down too"));
    FrameLoop::RunFrames(1);  // nothing left to draw with, nothing breaks
}

}  // namespace
