// The GL context: ES 3.0 and desktop draw the same picture, multisampling shows on both, the render
// scale keeps the interface sharp, a lost context is rebuilt to the same frame on every screen, and
// the GPU tally counts what the back end holds, and the swap interval follows the screen's vsync.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/SharedState.h"
#include "game/menu.h"
#include "scenes/Scenes.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/WindowFrame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <cstdlib>
#include <string>

using namespace engine;
using courier::test::RenderOneFrame;

namespace {

struct Difference {
    double mean = 0;       // mean absolute difference per channel, 0..255
    double shareOver = 0;  // share of pixels with a channel more than 24 levels apart
};

Difference Compare(const Image& a, const Image& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.empty()) {
        d.mean = d.shareOver = 1e9;
        return d;
    }
    long long sum = 0, over = 0;
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int v = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            sum += v;
            worst = std::max(worst, v);
        }
        if (worst > 24) ++over;
    }
    d.mean = static_cast<double>(sum) / (pixels * 3.0);
    d.shareOver = static_cast<double>(over) / pixels;
    return d;
}

void Keep(const Image& img, const std::string& name) {
    if (const char* dir = std::getenv("COURIER_RENDER_SHOTS")) WritePng(std::string(dir) + "/" + name, img);
}

// Pixels on a row whose red lies strictly between the two sides' colours: a smoothed edge.
int IntermediateOnRow(const Image& img, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        const int r = img.At(x, y)[0];
        if (r > 20 && r < 235) ++n;
    }
    return n;
}

class ContextWindowTest : public courier::test::RenderFixture {
protected:
    void TearDown() override {
        CloseGame();
        RenderFixture::TearDown();
    }
    // A window with its GL renderer on the asked context (Auto: the run's COURIER_GL).
    void OpenWindow(GLApi api = GLApi::Auto) {
        WindowOptions o;
        o.vsync = false;
        o.gl = api;
        ASSERT_TRUE(Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    }
    void OpenGame(GLApi api = GLApi::Auto) {
        OpenWindow(api);
        Input::Install();
        Physics::Install();
        Tween::Install();
        PlayerPrefs::Close();  // an empty store in memory
        courier::ResetSharedState();
        courier::RegisterScenes();
    }
    void CloseGame() {
        SceneManager::Reset();
        Tween::Shutdown();
        Physics::Shutdown();
        Input::Shutdown();
        PlayerPrefs::Close();
        courier::ResetSharedState();
        Render::Shutdown();
        Window::Close();
    }
    // The same frame drawn again: no time passes, nothing moves.
    static Image SameFrameAgain() {
        FrameLoop::RunFrame(0.0f);
        Image img;
        EXPECT_TRUE(Render::ReadPixels(img));
        Window::Swap();
        return img;
    }
    // A white quad tilted by 20 degrees on black, filling the middle of the screen.
    static void TiltedQuad(bool perspective) {
        GameObject* camObj = GameObject::Create("cam");
        camObj->transform().SetPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = !perspective;
        cam->orthographicSize = 5.0f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        GameObject* quad = GameObject::Create("quad");
        quad->transform().SetEulerAngles({0, 0, 20});
        quad->transform().SetLocalScale({4, 4, 1});
        quad->AddComponent<MeshFilter>(Mesh::Quad());
        quad->AddComponent<MeshRenderer>(std::make_shared<Material>(Shader::Find("Unlit/Color")));
    }
};

TEST_F(ContextWindowTest, TheContextIsTheKindTheRunAsksFor) {
    const char* env = std::getenv("COURIER_GL");
    OpenWindow();
    const std::string asked = env ? env : "";
    if (asked == "es" || asked == "desktop") {
        EXPECT_EQ(Window::isEs(), asked == "es");
    }
    EXPECT_LE(Window::samples(), 1) << "the window is never multisampled: the renderer's renderbuffer is";
}

TEST_F(ContextWindowTest, MultisamplingSmoothsTheEdgesOfATiltedQuad) {
    OpenWindow();
    TiltedQuad(true);
    const int y = Screen::height() / 2;
    for (int samples : {0, 2, 4}) {
        SCOPED_TRACE(samples);
        RenderQuality q = Render::quality();
        q.samples = samples;
        Render::SetQuality(q);
        const Image img = RenderOneFrame();
        Keep(img, "tilted-quad-" + std::to_string(samples) + "x.png");
        // Rows across the quad's middle third: each crosses its two slanted edges.
        int smoothed = 0;
        for (int row = y - 100; row < y + 100; row += 10) smoothed += IntermediateOnRow(img, row, 0, img.width);
        if (samples == 0) {
            EXPECT_EQ(smoothed, 0) << "no multisampling: hard steps";
        } else {
            EXPECT_GE(smoothed, 20) << "every edge crossing shows intermediate pixels";
        }
    }
}

TEST_F(ContextWindowTest, AFrameOf2DViewsOnlyIsDrawnStraightIntoTheWindow) {
    // Multisampling serves the 3D picture: the splash and the menus draw no perspective view and
    // skip the offscreen target (and the driver's multisampled shaders in the first frames).
    OpenWindow();
    TiltedQuad(false);
    RenderQuality q = Render::quality();
    q.samples = 4;
    Render::SetQuality(q);
    const Image img = RenderOneFrame();
    Keep(img, "tilted-quad-2d-4x.png");
    const int y = Screen::height() / 2;
    int smoothed = 0, white = 0;
    for (int row = y - 100; row < y + 100; row += 10) {
        smoothed += IntermediateOnRow(img, row, 0, img.width);
        for (int x = 0; x < img.width; ++x) white += img.At(x, row)[0] >= 235 ? 1 : 0;
    }
    EXPECT_EQ(smoothed, 0) << "hard steps: not multisampled";
    EXPECT_GT(white, 1000) << "the quad is drawn";
}

TEST_F(ContextWindowTest, ASceneLoadedAtTheEndOfAFrameIsMadeReadyThereWithoutShowingIt) {
    OpenWindow();
    SceneManager::Register("flat", [] { TiltedQuad(false); });
    SceneManager::Register("deep", [] { TiltedQuad(true); });
    RenderQuality q = Render::quality();
    q.samples = 4;
    Render::SetQuality(q);
    ASSERT_TRUE(SceneManager::LoadSceneNow("flat"));
    const Image flat = RenderOneFrame();
    const int flatCalls = Render::drawCalls();
    const long long flatBytes = Render::gpuBytes();

    SceneManager::LoadScene("deep");
    const Image loading = RenderOneFrame();
    Keep(loading, "warm-up-load-frame.png");
    EXPECT_EQ(Compare(flat, loading).mean, 0.0) << "the load's frame shows the old scene, untouched";
    EXPECT_EQ(Render::drawCalls(), flatCalls) << "the off-screen draw is not counted as the frame's";
    const long long readyBytes = Render::gpuBytes();
    EXPECT_GT(readyBytes, flatBytes) << "the multisampled target and the new meshes are made in the load's frame";

    const Image deep = RenderOneFrame();
    EXPECT_GT(Compare(flat, deep).mean, 1.0) << "the next frame shows the new scene";
    EXPECT_EQ(Render::gpuBytes(), readyBytes) << "its first shown frame makes nothing new";
}

TEST_F(ContextWindowTest, TheFontAtlasesAreKeptInTheSaveFolderAndADamagedOneIsMadeAgain) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "courier-fonts-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    const std::string body = dir + "/font-DejaVuSans.atlas", display = dir + "/font-Comfortaa-Bold.atlas";
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto inode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    auto warnings = [] {
        int n = 0;
        for (const auto& line : Log::History()) n += line.find("cached atlas") != std::string::npos ? 1 : 0;
        return n;
    };

    Render::PrepareInBackground(dir);
    OpenWindow();
    ASSERT_TRUE(fs::is_regular_file(body));
    ASSERT_TRUE(fs::is_regular_file(display));
    const std::string written = slurp(body);
    const GlyphMetrics drawn = Font::Default().Glyph(U'W');
    EXPECT_GT(drawn.advance, 0.0f);

    // The next start reads it: the same metrics, the file left as it was.
    const auto ino = inode(body);
    Render::Shutdown();
    ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    EXPECT_EQ(inode(body), ino) << "read, not written again";
    EXPECT_EQ(Font::Default().Glyph(U'W').advance, drawn.advance);
    EXPECT_EQ(warnings(), 0);

    // A damaged file: one line, the glyphs drawn again and kept again, the same as before.
    std::string damaged = written;
    damaged[damaged.size() / 2] ^= 0x5A;
    std::ofstream(body, std::ios::binary | std::ios::trunc) << damaged;
    Render::Shutdown();
    ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(Font::Default().Glyph(U'W').advance, drawn.advance);
    EXPECT_EQ(slurp(body), written);
    Render::PrepareInBackground("");
    fs::remove_all(dir);
}

TEST_F(ContextWindowTest, TheDrivingScreenLooksTheSameOnEsAndDesktop) {
    // One run of this test compares both contexts; the desktop pass of the suite need not repeat it.
    if (const char* env = std::getenv("COURIER_GL"); env && std::string(env) == "desktop")
        GTEST_SKIP() << "compared in the ES run";
    Image frames[2];
    const GLApi apis[2] = {GLApi::Es, GLApi::Desktop};
    for (int i = 0; i < 2; ++i) {
        testsupport::ResetEngine();
        OpenGame(apis[i]);
        PlayerPrefs::SetInt("GameControl", 2);
        courier::menu::selectedLevel = 17;
        PlayerPrefs::SetInt("selectedcar", 1);
        ASSERT_TRUE(SceneManager::LoadSceneNow("gameplay"));
        FrameLoop::RunFrames(30);
        // A fixed camera: the same place on both, whatever the chase camera did.
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        cam->gameObject().SetActive(true);
        for (const auto& c : cam->gameObject().components())
            if (c.get() != cam) c->SetEnabled(false);
        cam->transform().SetPosition({0, 6, -12});
        cam->transform().SetEulerAngles({18, 0, 0});
        frames[i] = SameFrameAgain();
        Keep(frames[i], i == 0 ? "driving-es.png" : "driving-desktop.png");
        CloseGame();
    }
    const Difference d = Compare(frames[0], frames[1]);
    // The two contexts run one driver's rasteriser but compile the shaders separately (ES at its
    // stated precisions): a level or so of rounding, a few edge pixels at most.
    EXPECT_LE(d.mean, 1.0) << "mean difference per channel";
    EXPECT_LE(d.shareOver, 0.005) << "share of pixels more than 24 levels apart";
}

TEST_F(ContextWindowTest, ARenderScaleScalesThe3DViewAndKeepsTheInterfaceSharp) {
    OpenWindow();
    // The 3D view: the tilted quad seen by a perspective camera.
    TiltedQuad(true);
    // The interface: a white square of an orthographic camera over it, axis-aligned.
    GameObject* uiCamObj = GameObject::Create("ui");
    uiCamObj->transform().SetPosition({100, 0, -10});
    auto* ui = uiCamObj->AddComponent<Camera>();
    ui->orthographic = true;
    ui->orthographicSize = 5.0f;
    ui->depth = 1;
    ui->clearFlags = CameraClearFlags::Depth;
    GameObject* square = GameObject::Create("square");
    square->transform().SetPosition({100 - 5.0f, 0, 0});
    square->transform().SetLocalScale({1.5f, 1.5f, 1});
    square->AddComponent<MeshFilter>(Mesh::Quad());
    square->AddComponent<MeshRenderer>(std::make_shared<Material>(Shader::Find("Unlit/Color")));

    RenderQuality q = Render::quality();
    q.samples = 0;
    q.renderScale = 0.5f;
    Render::SetQuality(q);
    const Image img = RenderOneFrame();
    Keep(img, "render-scale-half.png");
    const int y = img.height / 2;
    // The square's rows: black, then white, with no step between.
    const Vector3 left = ui->WorldToScreenPoint({100 - 5.0f - 0.75f, 0, 0});
    const int xs = static_cast<int>(left.x);
    EXPECT_EQ(IntermediateOnRow(img, y, xs - 20, xs + 20), 0) << "the interface is drawn at full resolution";
    EXPECT_GT(img.At(xs + 10, y)[0], 235);
    // The quad's slanted edges: upscaled from half the pixels, they blur.
    int smoothed = 0;
    for (int row = y - 100; row < y + 100; row += 10) smoothed += IntermediateOnRow(img, row, img.width / 2 - 200, img.width);
    EXPECT_GE(smoothed, 20) << "the 3D view is scaled up from a smaller picture";

    q.renderScale = 1.0f;
    Render::SetQuality(q);
    const Image full = RenderOneFrame();
    int sharp = 0;
    for (int row = y - 100; row < y + 100; row += 10) sharp += IntermediateOnRow(full, row, img.width / 2 - 200, img.width);
    EXPECT_EQ(sharp, 0) << "at full scale without multisampling the same edges are hard";
}

// Of the scene's meshes that can be made again (a course's), how many hold their data, and how many let it go.
std::pair<int, int> CourseMeshesHeldAndLetGo() {
    std::set<const Mesh*> seen;
    int held = 0, letGo = 0;
    for (const MeshFilter* f : FindObjectsOfType<MeshFilter>(true)) {
        const Mesh* m = f->sharedMesh().get();
        if (!m || !m->hasDataSource() || !seen.insert(m).second) continue;
        (m->dataInMemory() ? held : letGo) += 1;
    }
    return {held, letGo};
}

TEST_F(ContextWindowTest, ALostContextIsRebuiltToTheSameFrameOnEveryScreen) {
    OpenGame();
    for (const char* scene : {"splash", "menu", "carselection", "gameplay", "testdrive"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        FrameLoop::RunFrames(40);
        const Image before = SameFrameAgain();
        const Image again = SameFrameAgain();
        ASSERT_LE(Compare(before, again).mean, 0.01) << "the same frame drawn twice is the same";
        const bool course = std::string(scene) == "gameplay" || std::string(scene) == "testdrive";
        // The course's meshes the renderer holds have let their CPU copies go; the rest wait for their first draw.
        const auto [held, letGo] = CourseMeshesHeldAndLetGo();
        if (course) {
            EXPECT_GT(letGo, held);
        }
        ASSERT_TRUE(Render::RestoreContext());
        const Image after = SameFrameAgain();
        // Made again for the new context's uploads, and let go once more.
        EXPECT_EQ(CourseMeshesHeldAndLetGo().second, letGo);
        Keep(before, std::string("context-") + scene + "-before.png");
        Keep(after, std::string("context-") + scene + "-after.png");
        const Difference d = Compare(before, after);
        EXPECT_LE(d.mean, 0.01);
        EXPECT_LE(d.shareOver, 0.0);
    }
}

}  // namespace

TEST_F(ContextWindowTest, SuspendedVsyncTakesEffectAtTheNextSwapAndOnANewContext) {
    OpenWindow();
    auto refusals = [] {
        int n = 0;
        for (const std::string& line : Log::History()) n += line.find("Window: swap interval") != std::string::npos;
        return n;
    };
    if (!Window::SetVsync(true) || Window::swapInterval() != 1) {
        // A display without vsync (Xvfb): the refusal is said once, not at every swap.
        const int before = refusals();
        for (bool suspended : {true, false, false, true, false}) {
            Screen::SuspendVsync(suspended);
            for (int i = 0; i < 3; ++i) Window::Swap();
        }
        EXPECT_LE(refusals() - before, 4) << "one line per change of what is asked (four), at most";
        GTEST_SKIP() << "this display has no vsync to suspend";
    }
    Screen::SuspendVsync(true);
    EXPECT_EQ(Window::swapInterval(), 1) << "until the next swap";
    Window::Swap();
    EXPECT_EQ(Window::swapInterval(), 0);
    // A context made again (the app back from the background) presents as the screen asks.
    ASSERT_TRUE(Render::RestoreContext());
    EXPECT_EQ(Window::swapInterval(), 0);
    Screen::SuspendVsync(false);
    Window::Swap();
    EXPECT_EQ(Window::swapInterval(), 1) << "the window's own setting comes back";
    ASSERT_TRUE(Render::RestoreContext());
    EXPECT_EQ(Window::swapInterval(), 1);
    Window::SetVsync(false);
    EXPECT_EQ(Window::swapInterval(), 0);
}

TEST_F(ContextWindowTest, TheGpuTallyCountsEachResourceByItsKindAndGivesBackWhatAFrameNoLongerNeeds) {
    OpenWindow();
    // Looking down at a white lit plane, a cube above it casting a shadow from the sun.
    GameObject* camObj = GameObject::Create("cam");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 10, 0});
    camObj->transform().SetEulerAngles({90, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    GameObject* sun = GameObject::Create("sun");
    sun->transform().SetEulerAngles({60, 30, 0});
    sun->AddComponent<Light>();
    GameObject* cube = GameObject::Create("cube");
    cube->transform().SetPosition({0, 2, 0});
    cube->AddComponent<MeshFilter>(Mesh::Cube());
    cube->AddComponent<MeshRenderer>(std::make_shared<Material>(Shader::Find("Standard")));
    GameObject* ground = GameObject::Create("ground");
    auto* groundMesh = ground->AddComponent<MeshFilter>(Mesh::Plane(40, 1));
    ground->AddComponent<MeshRenderer>(std::make_shared<Material>(Shader::Find("Standard")));

    RenderSettings::SetShadowResolution(1024);
    RenderQuality q = Render::quality();
    q.samples = 4;
    q.shadowTaps = 4;
    q.shadowResolution = 1024;
    q.renderScale = 1.0f;
    Render::SetQuality(q);
    RenderOneFrame();
    const long long px = static_cast<long long>(Screen::width()) * Screen::height();
    GpuMemory m = Render::gpuMemory();
    EXPECT_EQ(m.targetColor, px * 4 * 4) << "four samples of four bytes";
    EXPECT_EQ(m.targetDepth, px * 4 * 4);
    EXPECT_EQ(m.shadowMap, 1024LL * 1024 * 2) << "16-bit depth";
    EXPECT_EQ(m.total(), m.buffers + m.textures + m.fontAtlases + m.shadowMap + m.targetColor + m.targetDepth);
    EXPECT_EQ(Render::gpuBytes(), m.total());

    // Meshes: 20 bytes a vertex and 8 for its uv (the plane has no colours), 16-bit indices up to
    // 65,536 vertices and 32-bit ones past it; the two draw the same picture.
    q.samples = 0;
    q.shadowTaps = 0;
    Render::SetQuality(q);
    cube->SetActive(false);
    Image shown[2];
    const int divisions[2] = {100, 300};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(divisions[i]);
        // The old plane is kept alive while this one is measured, so the collector cannot run between.
        const std::shared_ptr<Mesh> old = groundMesh->sharedMesh();
        groundMesh->SetSharedMesh(Mesh::Plane(40, divisions[i]));
        const long long vertices = (divisions[i] + 1LL) * (divisions[i] + 1LL);
        const long long indices = 6LL * divisions[i] * divisions[i];
        const long long before = Render::gpuMemory().buffers;
        shown[i] = RenderOneFrame();
        m = Render::gpuMemory();
        EXPECT_EQ(m.buffers - before, vertices * 28 + indices * (vertices <= 65536 ? 2 : 4));
        EXPECT_EQ(m.targetColor, 0) << "no multisampling: the picture's target goes back";
        EXPECT_EQ(m.targetDepth, 0);
        EXPECT_EQ(m.shadowMap, 0) << "shadows off: the map goes back";
    }
    const Difference d = Compare(shown[0], shown[1]);
    EXPECT_LE(d.mean, 0.5) << "the 32-bit indexed plane draws like the 16-bit one";
    EXPECT_GT(shown[1].At(Screen::width() / 2, Screen::height() / 2)[0], 100) << "the plane is drawn";
}
