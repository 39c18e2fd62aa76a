// The screen fade: its overlay in the GUI pass, its states and the end event.
#include "effects/FadeEffects.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GUI.h"
#include "engine/render/Render.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <vector>

using namespace courier;

namespace {

// Runs a fade component through whole engine frames and reads back what it drew from the recorded
// GUI commands. Each test starts on a reset engine with a null render backend and one fade already
// created; Finished is bound to its end event, counting the ends and keeping the sender. A test
// calls Frame and then Overlays, which must be read before the next frame records its own
// commands.
class FadeTest : public ::testing::Test {
public:
    void SetUp() override {
        testsupport::ResetEngine();
        engine::Render::Install(engine::RenderBackendKind::Null);
        fade = engine::GameObject::Create("fade")->AddComponent<FadeEffects>();
        fade->EffectFinished += EventDispatcher::Listener::Bind<&FadeTest::Finished>(this);
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        engine::Render::Shutdown();
    }
    void Finished(FadeEffects* f) {
        ++ends;
        endedBy = f;
    }
    // The overlays the last GUI pass recorded.
    static std::vector<engine::GUI::Command> Overlays() {
        std::vector<engine::GUI::Command> out;
        for (const auto& c : engine::GUI::commands())
            if (c.kind == engine::GUI::Command::Kind::Texture && c.depth == -1000) out.push_back(c);
        return out;
    }
    static void Frame(float seconds = 0.05f) { engine::FrameLoop::RunFrame(seconds); }

    FadeEffects* fade = nullptr;
    int ends = 0;
    FadeEffects* endedBy = nullptr;
};

TEST_F(FadeTest, TheFirstGuiPassAfterTheStartEndsTheClearFadeOnce) {
    Frame();
    ASSERT_EQ(Overlays().size(), 1u);
    const engine::GUI::Command c = Overlays()[0];
    // Position, then size: it starts 1280 to the left and is 2560 wide, so it ends at the screen's
    // right edge.
    EXPECT_EQ(c.rect, engine::Rect(-1280, 0, 2560, 720)) << "the screen and as much again to its left";
    EXPECT_EQ(c.color, engine::Color(0, 0, 0, 0));
    ASSERT_NE(fade->FadeOutTexture, nullptr);
    EXPECT_EQ(c.texture, fade->FadeOutTexture.get());
    auto* white = dynamic_cast<engine::Texture2D*>(fade->FadeOutTexture.get());
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width(), 1);
    EXPECT_EQ(white->GetPixel(0, 0), engine::Color(1, 1, 1, 1));
    // The overlay was still recorded in the very pass that ended the fade, so the event comes with
    // a last drawing, not in place of one.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endedBy, fade);
    EXPECT_FALSE(fade->enabled());
    Frame();
    EXPECT_TRUE(Overlays().empty()) << "a finished fade draws nothing";
    EXPECT_EQ(ends, 1);

    fade->FadeIn();
    EXPECT_TRUE(fade->enabled());
    Frame();
    EXPECT_EQ(ends, 2);
    Frame();
    EXPECT_EQ(ends, 2);
}

TEST_F(FadeTest, AFadeOutStartsHalfDarkAndEndsBlackAfterHalfASecondAtSpeedOne) {
    // Lets the start-up fade end first, which leaves the count at 1; the loop below waits for the
    // second end.
    Frame();
    fade->FadeSpeed = 1;
    fade->FadeOut();
    EXPECT_EQ(fade->Alpha, 0.5f);
    EXPECT_EQ(fade->FadeDir, 1.0f);
    std::vector<float> alphas;
    // Alpha gains 0.05 a frame from 0.5: 0.55 after one, 0.75 after five, 1 after ten. The limit
    // of 12 stops the loop if no end comes.
    for (int i = 0; i < 12 && ends < 2; ++i) {
        Frame();
        alphas.push_back(Overlays().at(0).color.a);
    }
    EXPECT_EQ(ends, 2);
    ASSERT_EQ(alphas.size(), 10u) << "ten frames of 0.05 s";
    EXPECT_NEAR(alphas[0], 0.55f, 1e-5f);
    EXPECT_NEAR(alphas[4], 0.75f, 1e-5f);
    EXPECT_EQ(alphas.back(), 1.0f);
    EXPECT_FALSE(fade->enabled());
    Frame();
    EXPECT_TRUE(Overlays().empty()) << "after a fade-out the screen shows again";
}

TEST_F(FadeTest, TheOverlayDoesNotTintWhatLaterGuiHandlersDraw) {
    struct Later : engine::Component {
        void OnGUI() override {
            tint = engine::GUI::color();
            depth = engine::GUI::depth();
        }
        engine::Color tint;
        // Starts at a value other than the expected 0, so a handler that never ran fails the test.
        int depth = 1;
    };
    auto* later = engine::GameObject::Create("hud")->AddComponent<Later>();
    fade->FadeOut();
    Frame();
    EXPECT_EQ(later->tint, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(later->depth, 0);
}

TEST_F(FadeTest, TheSceneFadeIsFoundOrTheLogSaysThereIsNone) {
    EXPECT_EQ(FadeEffects::Instance(), fade);
    // The pointer in the fixture must not be used after this reset.
    testsupport::ResetEngine();
    EXPECT_EQ(FadeEffects::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains(
        "Could not locate an FadeEffects object. You have to have exactly one FadeEffects in the scene."));
}

}  // namespace
