// The background blur: its tinted, enlarged copies, kept on the source's frame, pulsing.
#include "effects/BlurEffect.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationContainer.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

using namespace courier;
using engine::Color;
using engine::Vector3;

namespace {

// Runs a BlurEffect beside a source animation and checks the copies it makes: their place, size,
// material, frame and pulsing opacity. The frames built here differ in the quarter of the sheet
// they show and in their material index, so a copy on the wrong frame or sheet is noticed. The
// copies exist once a frame has run, which is why tests call Run before they touch the clones and
// change the source's scale or the clone count ahead of it. Time moves only through Run, so the
// opacity after a given number of frames can be worked out exactly.
Animation2DFrame Frame(float u, int material = 0) {
    Animation2DFrame f;
    f.Flags = FrameFlags::WindingCW;
    f.uvRect = engine::Rect(u, 0, 0.25f, 1);
    f.ptRect = engine::Rect(-1, -1, 2, 0);
    f.MaterialIndex = material;
    return f;
}

class BlurTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        auto asset = std::make_shared<AnimationAsset>();
        asset->Materials = {engine::Material::Create("Unlit/Transparent"), engine::Material::Create("Unlit/Transparent")};
        // The third frame uses material 1 while the others use material 0, which lets a test
        // switch sheets within one animation. The second event gives the copies another animation
        // to follow.
        asset->Events = {Animation2DEvent(10, AnimationFlags::EVENT_LOOP, {Frame(0), Frame(0.25f), Frame(0.5f, 1)}),
                         Animation2DEvent(10, AnimationFlags::EVENT_LOOP, {Frame(0.75f), Frame(0.5f)})};
        // The source gets a parent so that the copies can be checked to be its siblings, not its
        // children.
        auto* parent = engine::GameObject::Create("menu");
        auto* go = engine::GameObject::Create("logo", &parent->transform());
        go->transform().SetLocalPosition({1, 2, 3});
        source = Animation2D::AddTo(*go, asset);
        source->SetFrame(0);
        blur = go->AddComponent<BlurEffect>();
    }
    void TearDown() override { testsupport::TearDownEngine(); }
    static void Run(int frames, float seconds = 0.05f) { engine::FrameLoop::RunFrames(frames, seconds); }
    static Color ColorOf(Animation2D* a) { return a->GetComponent<engine::Renderer>()->sharedMaterial()->color(); }

    Animation2D* source = nullptr;
    BlurEffect* blur = nullptr;
};

// Each further copy lies 0.5 deeper, is 0.1 larger and 0.1 fainter: z 3, 3.5, 4, scale 1.1, 1.2,
// 1.3 and peak opacity 0.7, 0.6, 0.5.
TEST_F(BlurTest, ThreeCopiesSitBehindTheSourceEnlargedOnTheOpacityShader) {
    Run(1);
    ASSERT_EQ(blur->clones.size(), 3u);
    const float opacity[] = {0.7f, 0.6f, 0.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Animation2D* c = blur->clones[i].get();
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, source);
        EXPECT_EQ(c->gameObject().name(), "logo");
        EXPECT_EQ(c->transform().parent(), source->transform().parent());
        EXPECT_NEAR(c->transform().localPosition().z, 3 + 0.5f * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(c->transform().localScale().x, 1.1f + 0.1f * static_cast<float>(i), 1e-5f);
        EXPECT_LT(c->GetComponent<engine::Renderer>()->sortingOrder,
                  source->GetComponent<engine::Renderer>()->sortingOrder) << "drawn behind the source";
        const auto& m = c->GetComponent<engine::Renderer>()->sharedMaterial();
        EXPECT_EQ(m->shader()->name(), "2D/UnlitAlpha Opacity");
        // A copy needs its own material, or its pulsing tint would show on the source as well.
        EXPECT_NE(m, source->GetComponent<engine::Renderer>()->sharedMaterial());
        EXPECT_NEAR(blur->startColors[i].a, opacity[i], 1e-5f);
        EXPECT_EQ(blur->endColors[i], Color(1, 1, 1, 0));
    }
    // The flag reads the other way round from its name: false while the opacity rises, true while
    // it falls.
    EXPECT_FALSE(blur->IsFadeIn()) << "the first leg runs from clear to visible";
}

// The enlargement multiplies the source's scale: 2 * 1.1 = 2.2 for the first copy and 2 * 1.3 =
// 2.6 for the third.
TEST_F(BlurTest, ACopyOfAScaledSourceIsEnlargedFromTheSourcesSize) {
    source->transform().SetLocalScale({2, 2, 2});
    Run(1);
    EXPECT_NEAR(blur->clones[0]->transform().localScale().x, 2.2f, 1e-5f);
    EXPECT_NEAR(blur->clones[2]->transform().localScale().y, 2.6f, 1e-5f);
}

TEST_F(BlurTest, TheCopiesFollowEveryFrameAndEventChangeOfTheSource) {
    Run(1);
    source->Play(0);
    for (int i = 0; i < 8; ++i) {
        // Compared after every single frame, so a copy that lags one frame behind the source
        // fails.
        Run(1);
        for (const auto& c : blur->clones) {
            EXPECT_EQ(c->CurrentEvent, source->CurrentEvent);
            EXPECT_EQ(c->CurrentFrame, source->CurrentFrame);
            EXPECT_EQ(c->mesh()->uv(), source->mesh()->uv());
        }
    }
    source->Stop(false);
    // With two arguments the event comes first, then the frame; with one, as in SetFrame(2), it is
    // the frame.
    source->SetFrame(1, 0);  // the other animation
    Run(1);
    for (const auto& c : blur->clones) {
        EXPECT_EQ(c->CurrentEvent, 1);
        EXPECT_EQ(c->CurrentFrame, 0);
        EXPECT_EQ(c->mesh()->uv(), source->mesh()->uv());
    }
}

TEST_F(BlurTest, ACopyKeepsItsTintedLookOnFramesFromAnotherSheet) {
    Run(1);
    source->SetFrame(2);  // drawn with the asset's second material
    Run(1);
    for (const auto& c : blur->clones) {
        const auto& m = c->GetComponent<engine::Renderer>()->sharedMaterial();
        EXPECT_EQ(m->shader()->name(), "2D/UnlitAlpha Opacity");
        EXPECT_NE(m, source->EventsAsset->Materials[1]);
    }
    // Back and forth between the sheets: each time the copy wears its own material of the sheet
    // the frame is drawn from, tinted with this frame's pulse.
    const Animation2D* first = blur->clones[0].get();
    const auto sheet1 = first->GetComponent<engine::Renderer>()->sharedMaterial();
    std::shared_ptr<engine::Material> sheet0;
    // Frames 0 and 1 share a sheet and 2 uses the other, so the list covers staying on a sheet as
    // well as switching both ways. Returning to a sheet must give the same material object as
    // before, not a new one.
    for (int frame : {0, 1, 2, 0, 2}) {
        SCOPED_TRACE(frame);
        source->SetFrame(frame);
        Run(1);
        const auto m = first->GetComponent<engine::Renderer>()->sharedMaterial();
        if (frame == 2) {
            EXPECT_EQ(m, sheet1);
        } else {
            if (!sheet0) sheet0 = m;
            EXPECT_EQ(m, sheet0);
            EXPECT_NE(m, sheet1);
            EXPECT_NE(m, source->EventsAsset->Materials[0]);
        }
        // elapsed counts in legs from 0 to 1, not in seconds. It is the pulse itself on the rising
        // leg and is taken from 1 on the falling leg; the first copy's peak of 0.7 then scales it.
        const float pulse = blur->IsFadeIn() ? 1.0f - std::min(blur->elapsed, 1.0f) : std::min(blur->elapsed, 1.0f);
        EXPECT_NEAR(m->color().a, 0.7f * pulse, 1e-4f);
    }
}

// A frame of 0.05 s at 3 legs a second moves the pulse by 0.15. After seven frames it has reached
// 1.05, so the leg turns at full opacity and the extra 0.05 is dropped: three frames later the
// pulse is 1 - 0.45 = 0.55.
TEST_F(BlurTest, OpacityPulsesOneLegPerThirdOfASecond) {
    Run(1);  // started clear, then one update: 0.15 of the first leg at 3 legs a second
    Animation2D* first = blur->clones[0].get();
    EXPECT_NEAR(ColorOf(first).a, 0.7f * 0.15f, 1e-4f);
    Run(2);  // 0.15 s
    EXPECT_NEAR(ColorOf(first).a, 0.7f * 0.45f, 1e-4f);
    EXPECT_NEAR(ColorOf(blur->clones[2].get()).a, 0.5f * 0.45f, 1e-4f);
    Run(4);  // past 1/3 s: fully visible, and the leg turns
    EXPECT_NEAR(ColorOf(first).a, 0.7f, 1e-4f);
    EXPECT_TRUE(blur->IsFadeIn());
    Run(3);
    EXPECT_NEAR(ColorOf(first).a, 0.7f * 0.55f, 1e-4f);
    // Seven frames into the falling leg, 7 * 0.15 = 1.05 again, so it turns back to rising.
    Run(4);
    EXPECT_FALSE(blur->IsFadeIn());
}

TEST_F(BlurTest, ShowingAndHidingSwitchTheCopiesAndRepeatsChangeNothing) {
    Run(1);
    blur->HideBlur();
    EXPECT_FALSE(blur->enabled());
    for (const auto& c : blur->clones) EXPECT_FALSE(c->gameObject().activeSelf());
    blur->HideBlur();
    EXPECT_FALSE(blur->enabled());
    Run(3);
    blur->ShowBlur();
    EXPECT_TRUE(blur->enabled());
    // Showing a hidden blur restarts the pulse from clear, and the copies must already be clear
    // before the next frame, or they would flash at their old opacity.
    EXPECT_EQ(blur->elapsed, 0.0f);
    for (const auto& c : blur->clones) {
        EXPECT_TRUE(c->gameObject().activeSelf());
        EXPECT_EQ(ColorOf(c.get()).a, 0.0f);
    }
    Run(2);
    const float e = blur->elapsed;
    blur->ShowBlur();
    EXPECT_EQ(blur->elapsed, e) << "showing a shown blur changes nothing";
    blur->DestroyBlur();
    Run(1);
    EXPECT_FALSE(blur->enabled());
    ASSERT_EQ(blur->clones.size(), 3u) << "the stale entries stay";
    for (const auto& c : blur->clones) EXPECT_FALSE(c);
    blur->ShowBlur();
    // No check follows: these frames only have to run through after the copies were destroyed.
    Run(2);
}

// Peak opacity drops by 0.1 a copy from 0.7, so it reaches 0 at index 7, the eighth copy. The
// small tolerance allows for float rounding. After 20 frames the pulse has risen for seven, fallen
// for seven and risen for six, to 0.9, so the first copy is plainly visible.
TEST_F(BlurTest, TheEighthCopyAndLaterStayInvisible) {
    blur->BackgroundClones = 9;
    Run(20);
    for (std::size_t i = 7; i < 9; ++i) {
        EXPECT_LE(blur->startColors[i].a, 1e-6f) << i;
        EXPECT_LE(ColorOf(blur->clones[i].get()).a, 1e-6f) << i;
    }
    EXPECT_GT(ColorOf(blur->clones[0].get()).a, 0.0f);
}

}  // namespace
