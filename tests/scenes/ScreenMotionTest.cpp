// The driving screen's director at work: the cleared popup's count and stamp while the game is
// frozen, and the engine sound's fades around the pause popup and a level's end.
#include "SceneFixture.h"
#include "animate/Animate.h"
#include "game/EngineSoundFade.h"
#include "game/ScoreCountUp.h"

#include <string>

using namespace courier;
using engine::Vector3;

namespace {

// Runs the gameplay scene frame by frame and reads live objects: the popup's count texts and stamp
// scale, and the engine sound's volume. The popup and pause tests check that these keep moving
// while timeScale is 0. Expected positions are given in frames, so the tests depend on how long
// each count or fade lasts. Shown parses the number after a text's first newline; with no newline,
// npos + 1 wraps to 0 and the whole text is parsed, and stoi throws if it finds no number.
int Shown(const ScoreCountUp& c) {
    const std::string& t = c.text->text;
    return std::stoi(t.substr(t.find('\n') + 1));
}

}  // namespace

TEST_F(SceneTest, TheClearedPopupCountsTheScoreUpAndStampsTheTierWhileTimeStandsStill) {
    Gameplay(0, 0);
    BindChosen();
    Frames(30);
    const int before = 2000;
    // Stored before showLevelCleared, because the total's count starts from this value. The key
    // depends on the selected type, so the wrong one would leave the total starting elsewhere.
    engine::PlayerPrefs::SetInt(menu::selectedType == 1 ? "totalscore_adult" : "totalscore_kids", before);
    level->showLevelCleared();
    ScoreCountUp* total = level->totalCountUp.get();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(Shown(*total), before) << "the total counts from where it stood";
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    ScoreCountUp* count = level->scoreCountUp.get();
    ASSERT_NE(count, nullptr);
    const int score = Shown(*count);
    EXPECT_EQ(score, 0) << "the count starts from 0";
    engine::GameObject* stamp = level->stamp.get();
    ASSERT_TRUE(stamp->activeSelf());
    // The stamp is already active here and hidden only by its zero scale, so activeSelf alone
    // can't tell whether it shows.
    EXPECT_EQ(stamp->transform().localScale(), Vector3(0));

    Frames(30);  // half the count
    const int half = Shown(*count);
    EXPECT_EQ(Shown(*total) - before, half) << "the two lines climb together";
    EXPECT_EQ(stamp->transform().localScale(), Vector3(0)) << "the stamp waits for the count";
    // If 30 frames are half the count, it lasts 60; 30 + 40 = 70 frames is past its end, so the
    // texts now hold their final values.
    Frames(40);
    // The level took half a second: within its time, so the full score and three stars.
    const int final = Shown(*count);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, final);
    EXPECT_EQ(count->text->text, "Level Score\n" + std::to_string(final));
    EXPECT_EQ(final, gameplay::LevelScore(menu::selectedLevel, 0, 0.0));
    EXPECT_EQ(Shown(*total), before + final) << "and ends with the level score, at the same time";
    Frames(40);
    EXPECT_EQ(stamp->transform().localScale(), Vector3(1));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(level->stampTiers[n - 1]->activeSelf(), n == 3) << n;
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Animate::Instance()->IsPlaying(gameplay::kScoreShowId));
}

TEST_F(SceneTest, TheTierIsThreeStarsOnTimeTwoInTheGraceTiersAndOneBeyond) {
    Gameplay(2, 0);
    const int full = gameplay::LevelScore(0, 0, 0.0);
    ASSERT_GT(full, 0);
    // The last cases pin the lower edge of two stars: a quarter of the full score still earns one,
    // and a single point more earns two. With a full score of 1000, 250 gives 1 and 251 gives 2.
    struct Case {
        int score, tier;
    } cases[] = {{full, 3}, {full * 85 / 100, 2}, {full * 65 / 100, 2}, {full / 4 + 1, 2}, {full / 4, 1}, {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(gameplay::Tier(0, 0, c.score), c.tier) << c.score;
}

TEST_F(SceneTest, TheEngineSoundFadesOutOnPauseAndBackInOnContinue) {
    engine::PlayerPrefs::SetInt("GameSound", 1);
    Gameplay(2, 0);
    BindChosen();
    engine::AudioSource* hum = car->GetComponent<EngineSoundFade>()->source.get();
    ASSERT_NE(hum, nullptr);
    ASSERT_TRUE(hum->isPlaying());
    // Taken before any fade, as the later checks want exactly this volume back.
    const float full = hum->volume;
    const float pitch = hum->pitch;

    Tap("controlsUI/btnPause");
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hum->isPlaying()) << "still sounding while it fades";
    EXPECT_LT(hum->volume, full);
    EXPECT_GT(hum->volume, 0.0f);
    Frames(30);
    EXPECT_FALSE(hum->isPlaying()) << "stopped once silent";
    EXPECT_EQ(hum->volume, full) << "ready for the next play";

    Tap("popupSettings/btnContinue");
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_LT(hum->volume, full);
    Frames(30);
    EXPECT_EQ(hum->volume, full);
    EXPECT_EQ(hum->pitch, pitch) << "the fades leave the pitch to the HUD";

    // Continue before the fade-out is done: the sound rises from where it stands and is not stopped.
    Tap("controlsUI/btnPause");
    Tap("popupSettings/btnContinue");
    // Longer than the 30 frames that sufficed for a full fade-out above, so a stop left over from
    // the interrupted fade would have struck by now.
    Frames(40);
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_EQ(hum->volume, full);
}

TEST_F(SceneTest, TheEngineSoundFadesOutWhenTheLevelEnds) {
    engine::PlayerPrefs::SetInt("GameSound", 1);
    Gameplay(2, 0);
    BindChosen();
    engine::AudioSource* hum = car->GetComponent<EngineSoundFade>()->source.get();
    ASSERT_TRUE(hum->isPlaying());
    level->showLevelFailed();
    Frames(3);
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_LT(hum->volume, 1.0f);
    Frames(30);
    EXPECT_FALSE(hum->isPlaying());
}
