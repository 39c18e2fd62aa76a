// The ads as the player sees them, drawn by the OpenGL back end under a real window (Xvfb in CI).
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/SvgTexture.h"
#include "engine/render/Window.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "tests/render/WindowFrame.h"
#include "tests/services/AdsFixture.h"

using engine::AdOverlay;
using engine::Ads;
using engine::Color;
using engine::Image;

namespace {

class AdsWindowTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The order counts: a renderer still installed is shut down, the window is opened, and
        // only then is the GL back end installed, since it needs the window's OpenGL context. The
        // base class has already installed the ads once; they are installed again below to follow
        // the new renderer.
        engine::Render::Shutdown();
        engine::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        // A failure here leaves SetUp and skips the test body, but gtest still calls TearDown,
        // which then runs without an open window.
        ASSERT_TRUE(engine::Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_TRUE(engine::Render::Install(engine::RenderBackendKind::GL));
        Ads::Install();  // after the renderer, as the game installs them
        engine::GameObject* go = engine::GameObject::Create("cam");
        go->transform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        // Every pixel that no ad covers stays black, which is what Black looks for.
        cam->backgroundColor = Color::black();
    }
    void TearDown() override {
        // Before the window closes, because the renderer's OpenGL objects belong to that window's
        // context.
        engine::Render::Shutdown();
        engine::Window::Close();
        engine::SvgTexture::ClearCache();
        AdsTest::TearDown();
    }
    // The sum of the three channels, with room for rounding: about 12 steps of 255 in all.
    static bool Black(const Color& c) { return c.r + c.g + c.b < 0.05f; }
};

}  // namespace

TEST_F(AdsWindowTest, AnInterstitialCoversTheScreenAndItsCloseButtonAppearsAfterTheDelay) {
    // With no delay, the two frames run after LoadAd are enough for the ad to be ready to show.
    Networks(true, 0.0f);
    auto ad = Ads::adNetA().CreateInterstitial("unit");
    ad->LoadAd({});
    engine::FrameLoop::RunFrames(2);
    ad->Show();
    const Image opened = courier::test::RenderOneFrame();
    ASSERT_TRUE(AdOverlay::isOpen());
    // AdNetA's creative from corner to corner: blue at the top left, teal at the bottom right.
    const Color topLeft = opened.ColorAt(20, 20), bottomRight = opened.ColorAt(1260, 700);
    // Compares channels with a margin instead of testing an exact colour, so small differences in
    // blending or scaling do not matter.
    EXPECT_GT(topLeft.b, topLeft.r + 0.2f);
    EXPECT_GT(bottomRight.g, bottomRight.r + 0.2f);
    // The rectangle counts y from the top, as the image does, so it is used unchanged.
    // TapCloseButton has to flip it for the touch feed: a middle at y 40 becomes 680 on a screen
    // 720 high.
    const engine::Rect button = AdOverlay::closeButtonRect();
    const int bx = static_cast<int>(button.x + button.width / 2), by = static_cast<int>(button.y + button.height / 2);
    const Color before = opened.ColorAt(bx, by);

    Seconds(AdOverlay::kCloseButtonDelay);
    const Image later = courier::test::RenderOneFrame();
    const Color cross = later.ColorAt(bx, by);  // the white cross at the button's middle
    // Pure white sums to 3.0. The same pixel staying under 2.0 in the first frame shows that the
    // cross was not there from the start.
    EXPECT_GT(cross.r + cross.g + cross.b, 2.7f);
    EXPECT_LT(before.r + before.g + before.b, 2.0f);

    TapCloseButton();
    const Image closed = courier::test::RenderOneFrame();
    // The black background is back where the creative's blue was, so the overlay is gone from the
    // picture as well.
    EXPECT_TRUE(Black(closed.ColorAt(20, 20)));
}

TEST_F(AdsWindowTest, TheBannerIsAStripAtTheBottomCentre) {
    Networks(true, 0.0f);
    auto banner = Ads::adNetA().CreateBannerView("unit", engine::AdSize::Banner, engine::AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    // Show was called straight after LoadAd, with no frame between, so the load finishes during
    // these frames and the strip appears by itself.
    engine::FrameLoop::RunFrames(2);
    const Image img = courier::test::RenderOneFrame();
    const engine::Rect r = engine::AdBannerStrip::rect();
    EXPECT_FALSE(Black(img.ColorAt(static_cast<int>(r.x + r.width * 0.6f), static_cast<int>(r.y + r.height * 0.8f))));
    // Ten pixels left of the strip is still background, so the banner does not span the width. The
    // next check does the same just above it, in the screen's middle column, 640 of 1280.
    EXPECT_TRUE(Black(img.ColorAt(static_cast<int>(r.x) - 10, static_cast<int>(r.y + r.height / 2))));
    EXPECT_TRUE(Black(img.ColorAt(640, static_cast<int>(r.y) - 10)));
}
