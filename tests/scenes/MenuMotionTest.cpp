// The menus' director and tweens at work: the main menu's breathing, the selection screen's
// turntable and the cross-fade of a tile the list shows unlocked for the first time.
#include "tests/scenes/MenuFixture.h"

#include "animate/Animate.h"
#include "animate/KelvoTween.h"
#include "game/UnlockReveal.h"
#include "scenes/Turntable.h"

#include <algorithm>
#include <cmath>

using namespace courier;
using engine::Vector3;

namespace {

class MenuMotionTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        CommonFunctions::savePlayerData();  // what the main menu does on the first run
        CommonFunctions::getPlayerData();
    }

    static engine::MeshRenderer* FaceRenderer(int level) {
        engine::Transform* f = Selection()->levels[static_cast<std::size_t>(level)]->transform().Find("unlocked");
        return f ? f->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    }
    static bool NumberShown(int level) {
        engine::Transform* f = Selection()->levels[static_cast<std::size_t>(level)]->transform().Find("unlocked");
        return f->Find("number")->gameObject().activeSelf();
    }
    // The level list of the first vehicle, with level 4 in `state`.
    void ShowList(const char* state) {
        CommonFunctions::gameDictionary()[PrefKeys::LockKey(1, 4, 0)] = state;
        Arrive("carselection");
        Run("tap btnGo\nwait-frames 2\n");
    }
};

}  // namespace

TEST_F(MenuMotionTest, TheTitleAndThePlayButtonBreatheOverAndOver) {
    Arrive("mainmenu");
    for (const char* path : {"menuUI/title", "menuUI/titleRibbon", "menuUI/btnPlay"}) {
        SCOPED_TRACE(path);
        engine::GameObject* go = Object(path);
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->GetComponent<KelvoTween>(), nullptr);
        // Three breaths: each rises the same way above one resting height and comes back to it.
        float rest = 0;
        for (int breath = 0; breath < 3; ++breath) {
            float top = -1e9f, bottom = 1e9f;
            for (int f = 0; f < 60 * 3; ++f) {  // a breath and its rest take under three seconds
                Frames(1);
                top = std::max(top, go->transform().position().y);
                bottom = std::min(bottom, go->transform().position().y);
            }
            if (breath == 0) rest = bottom;
            EXPECT_GT(top - bottom, 0.05f) << "breath " << breath;
            EXPECT_NEAR(bottom, rest, 2e-3f) << "breath " << breath;
        }
        EXPECT_EQ(go->transform().position().x, 0.0f) << "only up and down";
    }
}

TEST_F(MenuMotionTest, TheVehicleTurnsSteadilyOnItsTurntableTurnAfterTurn) {
    Arrive("carselection");
    engine::GameObject* table = Object("Turntable0");
    ASSERT_NE(table, nullptr);
    const Turntable* turn = table->GetComponent<Turntable>();
    const float speed = turn->degreesPerSecond;
    ASSERT_GT(speed, 0.0f);
    const auto yaw = [table] {
        const Vector3 f = table->transform().rotation() * Vector3(0, 0, 1);
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    // A quarter turn, then past the end of the first full turn into the second.
    const float start = yaw();
    Frames(static_cast<int>(90.0f / speed * 60.0f));
    EXPECT_NEAR(yaw() - start, 90.0f, 1.5f);
    Frames(static_cast<int>(360.0f / speed * 60.0f));
    EXPECT_NEAR(yaw() - start, 90.0f, 2.5f) << "a whole turn later, the same way round";
    EXPECT_TRUE(Animate::Instance()->IsPlaying(turn->id));
    // Every vehicle turns, not only the last one built.
    for (const char* other : {"Turntable1", "Turntable2"})
        EXPECT_TRUE(Animate::Instance()->IsPlaying(Object(other)->GetComponent<Turntable>()->id)) << other;
}

TEST_F(MenuMotionTest, ATileCrossFadesTheFirstTimeTheListShowsItUnlockedAndNeverAgain) {
    menu::selectedType = 1;
    ShowList("0");
    engine::MeshRenderer* face = FaceRenderer(4);
    const auto shared = face->sharedMaterial();
    EXPECT_FALSE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4)) << "a tile shown locked has nothing to fade";

    ShowList("1");
    face = FaceRenderer(4);
    EXPECT_TRUE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4));
    EXPECT_NE(face->sharedMaterial(), shared) << "the face fades on a material of its own";
    EXPECT_FALSE(NumberShown(4));
    EXPECT_TRUE(NumberShown(5)) << "only the tile that was locked fades";
    Frames(90);
    EXPECT_FALSE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4));
    EXPECT_EQ(face->sharedMaterial(), shared) << "the shared art is given back";
    EXPECT_TRUE(NumberShown(4));

    ShowList("1");
    EXPECT_FALSE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4)) << "once only";
    EXPECT_EQ(FaceRenderer(4)->sharedMaterial(), shared);
}

TEST_F(MenuMotionTest, ALevelUnlockedByPlayFadesInTheNextTimeTheListShowsIt) {
    menu::selectedType = 1;
    UnlockReveal::Unlocked(PrefKeys::LockKey(1, 4, 0));
    ShowList("1");
    EXPECT_TRUE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4));
    Frames(90);
    ShowList("1");
    EXPECT_FALSE(Animate::Instance()->IsPlaying(UnlockReveal::kId + 4));
}
