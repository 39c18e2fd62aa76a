// What every screen carries: the fade over each scene change (held loads, on the unscaled clock),
// the finish flags and tyre sparkles of the driving screen, and the clips played by name.
#include "tests/scenes/MenuFixture.h"

#include "effects/BlurEffect.h"
#include "effects/FadeEffects.h"
#include "effects/MicroSoundSystem.h"
#include "scenes/SceneEffects.h"
#include "scenes/SceneFade.h"
#include "sprite/Animation2D.h"

#include <vector>

using courier::FadeEffects;

namespace {

// Every end of a fade the scene's FadeEffects dispatches, with the overlay's opacity then.
struct FadeLog {
    // Gets one entry for each dispatched end, in order, so comparing the whole vector checks both
    // the opacity and that the fade ended exactly once.
    std::vector<float> ends;
    // Call it after the load it is meant for: it finds the FadeEffects present at that moment and
    // stays with that object. The listener captures this, so the log has to live as long as the
    // fade can still dispatch to it.
    void Attach() {
        FadeEffects* fade = engine::FindObjectOfType<FadeEffects>();
        ASSERT_NE(fade, nullptr);
        fade->EffectFinished.AttachListener(
            courier::EventDispatcher::Listener::From([this](courier::EventDispatcher::Parameters p) {
                ends.push_back(std::any_cast<FadeEffects*>(p[0])->Alpha);
            }));
    }
};

}  // namespace

class SceneEffectsTest : public MenuTest {};

TEST_F(SceneEffectsTest, ASceneChangeFadesOutThenTheLoadRunsAndTheNewSceneFadesIn) {
    // With loads held, LoadScene leaves the old scene up until its fade-out is done. The next test
    // leaves this out and sees the load after a single frame.
    courier::SceneFade::HoldLoads();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    FadeLog arrival;
    arrival.Attach();
    Frames(1);
    FadeEffects* fade = engine::FindObjectOfType<FadeEffects>();
    EXPECT_TRUE(fade->enabled());
    EXPECT_GT(fade->Alpha, 0.9f) << "arrives on black";
    EXPECT_EQ(fade->FadeDir, -1.0f);
    // With the frame above that makes 16 frames, about 0.27 s at 60 frames a second, just past the
    // quarter second the fade takes.
    Frames(15);
    EXPECT_EQ(arrival.ends, std::vector<float>{0.0f}) << "cleared in about a quarter second, one end";
    EXPECT_FALSE(fade->enabled());

    // A popup has frozen the game clock, as the result popups do; the load comes from a handler.
    engine::Time::SetTimeScale(0.0f);
    // A log of its own, so the 0.0 that ended the arrival is not in the vector compared after this
    // load.
    FadeLog leaving;
    leaving.Attach();
    // The count moves in the frame where the load really runs. LoadScene returning true only means
    // the request was taken.
    const int loads = engine::SceneManager::loadCount();
    ASSERT_TRUE(engine::SceneManager::LoadScene("carselection"));
    int frames = 0;
    // The cap of 120 frames turns a load that never comes into failed checks below instead of an
    // endless loop.
    while (engine::SceneManager::loadCount() == loads && frames < 120) {
        Frames(1);
        ++frames;
        // Asked again after the frame has run: in the frame of the load the old scene is replaced,
        // and fade must not be read through any more.
        if (engine::SceneManager::loadCount() == loads) {
            EXPECT_EQ(engine::SceneManager::activeSceneName(), "menu");
            EXPECT_EQ(fade->FadeDir, 1.0f) << "darkening while the load waits";
        }
    }
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "carselection");
    EXPECT_NEAR(frames, 16, 2) << "the fade-out's quarter second, on the unscaled clock";
    // The log holds its own copy of the opacity, so it can be read although the scene that
    // dispatched it is gone.
    EXPECT_EQ(leaving.ends, std::vector<float>{1.0f}) << "fully dark when the load ran";

    FadeLog next;
    next.Attach();
    Frames(1);
    FadeEffects* again = engine::FindObjectOfType<FadeEffects>();
    // The old pointer is only compared here, never followed. The new scene brings its own
    // FadeEffects, which is why a new log was attached after the load.
    EXPECT_NE(again, fade);
    EXPECT_GT(again->Alpha, 0.9f);
    Frames(15);
    EXPECT_EQ(next.ends, std::vector<float>{0.0f});
}

TEST_F(SceneEffectsTest, WithoutTheHoldALoadRunsAtTheEndOfItsFrameAsBefore) {
    Arrive("menu");
    // Taken after Arrive, so only the load requested below is counted.
    const int loads = engine::SceneManager::loadCount();
    ASSERT_TRUE(engine::SceneManager::LoadScene("carselection"));
    Frames(1);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1);
}

TEST_F(SceneEffectsTest, TheDrivingScreenFlagsAndTyreSparklesPlayAndTheSparklesGlow) {
    Gameplay(0, 0);
    std::vector<courier::Animation2D*> flags, glints;
    engine::Scene::Loaded().FindObjectsOfType(flags, false);
    for (courier::Animation2D* a : flags)
        if (a->gameObject().name() == "Glint" && a->GetComponent<courier::BlurEffect>()) glints.push_back(a);  // not its copies
    // The glints are picked out before this step because it drops everything but the finish flags
    // from the list that held both.
    std::erase_if(flags, [](courier::Animation2D* a) { return a->gameObject().name() != "FinishFlag"; });
    ASSERT_EQ(flags.size(), 2u) << "one beside each post";
    ASSERT_FALSE(glints.empty());
    const int before = flags[0]->CurrentFrame;
    Frames(10);
    for (courier::Animation2D* a : flags) EXPECT_TRUE(a->IsPlaying());
    EXPECT_NE(flags[0]->CurrentFrame, before) << "waving";
    for (courier::Animation2D* a : glints) {
        EXPECT_TRUE(a->IsPlaying());
        auto* blur = a->GetComponent<courier::BlurEffect>();
        // An ASSERT rather than an EXPECT, since the next line indexes the first clone.
        ASSERT_EQ(blur->clones.size(), 3u);
        EXPECT_EQ(blur->clones[0]->CurrentFrame, a->CurrentFrame) << "the glow keeps the sparkle's frame";
    }
}

TEST_F(SceneEffectsTest, AReleasedButtonClicksByNameThroughTheScenesSoundPlayer) {
    Arrive("carselection");
    courier::carselection* s = Selection();
    s->auButton->clip = nullptr;  // the source's own clip can't sound: only a clip played by name can
    auto* player = courier::MicroSoundSystem::Instance();
    ASSERT_NE(player, nullptr);
    // The same AudioSource object, not one like it: that is what lets isPlaying on auButton at the
    // end answer for a clip started by the sound player.
    ASSERT_EQ(player->AudioSources.front().get(), s->auButton.get()) << "the screen's click source heads the pool";
    EXPECT_EQ(player->Clips.count("click"), 1u);
    Run("tap btnGo\nwait-frames 1\n");
    EXPECT_TRUE(s->auButton->isPlaying());
}
