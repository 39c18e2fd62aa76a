// Progress through real runs of the driving screen: the autopilot drives the course to the finish
// line, then the store's lock states and totals, and the result popup's buttons tapped.
#include "GameFixture.h"

#include "engine/automation/ObjectCommands.h"
#include "engine/automation/ScriptedFeed.h"
#include "engine/services/GameServices.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/menu.h"
#include "dev/CoursePilot.h"
#include "scenes/Scenes.h"

#include <map>
#include <memory>

using namespace courier;

namespace {

class ProgressRunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterScenes();
        engine::ObjectCommands::Register();
        engine::GameServices::Install();
        // The autopilot boards every driving screen that loads, as `autopilot on` has it.
        engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [boarded = -1]() mutable {
            if (engine::SceneManager::loadCount() == boarded) return;
            boarded = engine::SceneManager::loadCount();
            if (engine::SceneManager::activeSceneName() == "gameplay") CoursePilot::Board();
        });
    }
    void TearDown() override {
        if (feed_) feed_->Shutdown();
        GameTest::TearDown();
        engine::ObjectCommands::Reset();
        engine::GameServices::Close();
    }

    // The main menu's start: the first run's lock states, then the stored ones.
    static void MenuStart() {
        if (!PrefKeys::LockPref(PrefKeys::LockKey(0, 0, 0)).Has()) CommonFunctions::savePlayerData();
        CommonFunctions::getPlayerData();
    }

    // Runs a script on the scripted feed until the level ends (or `seconds` pass).
    void Run(const std::string& script, float seconds = 150.0f) {
        if (feed_) feed_->Shutdown();
        feed_ = std::make_unique<engine::ScriptedFeed>();
        std::string error;
        ASSERT_TRUE(feed_->LoadText(script, "progress", error)) << error;
        feed_->Install();
        for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !(gameplay::isGameStopped && feed_->finished()); ++f)
            engine::FrameLoop::RunFrame(1.0f / 60.0f);
        ASSERT_FALSE(feed_->failed()) << feed_->failure();
    }

    // One attempt: the level of that mode and vehicle, driven by the autopilot to the finish.
    void Clear(int type, int vehicle, int level) {
        menu::selectedType = type;
        menu::gameMode = type == 1 ? GameMode::Adult : GameMode::Kids;
        menu::selectedLevel = level;
        PrefKeys::selectedcar.Set(vehicle);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("gameplay"));
        Run("wait-scene gameplay 5\n");
        ASSERT_TRUE(gameplay::isGameStopped) << "the level did not end";
        engine::GameObject* popup = engine::GameObject::Find("popupLevelCleared");
        ASSERT_TRUE(popup && popup->activeInHierarchy()) << "the level ended, but not at the finish line";
    }

    static std::map<std::string, std::string> Locks() {
        std::map<std::string, std::string> m;
        for (int t = 0; t < CommonFunctions::totalTypes; ++t)
            for (int l = 0; l < CommonFunctions::totalLevels; ++l)
                for (int z = 0; z < CommonFunctions::totalZones; ++z) {
                    const std::string k = PrefKeys::LockKey(t, l, z);
                    m[k] = engine::PlayerPrefs::HasKey(k) ? engine::PlayerPrefs::GetString(k) : "(missing)";
                }
        return m;
    }

    std::unique_ptr<engine::ScriptedFeed> feed_;
};

}  // namespace

// The autopilot finishes every case's level.
TEST_F(ProgressRunTest, ClearingMovesOnlyThatLevelAndANextLevelStillLockedInThatModeAndVehicle) {
    struct Case {
        const char* name;
        int type, vehicle, level;
        const char* nextBefore;  // nullptr: missing from the store
        const char* nextAfter;   // nullptr: still missing
    } cases[] = {
        {"next locked", 1, 0, 0, "0", "1"},
        {"next unlocked", 0, 2, 6, "1", "1"},
        {"next cleared", 1, 1, 11, "2", "2"},
        {"next missing from the store", 0, 0, 4, nullptr, nullptr},
        {"last level", 1, 1, 19, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        CommonFunctions::ResetStatics();
        engine::Log::ClearHistory();
        CommonFunctions::savePlayerData();
        const bool hasNext = c.level < CommonFunctions::totalLevels - 1;
        const std::string next = PrefKeys::LockKey(c.type, c.level + 1, c.vehicle);
        if (hasNext && c.nextBefore) engine::PlayerPrefs::SetString(next, c.nextBefore);
        if (hasNext && !c.nextBefore) engine::PlayerPrefs::DeleteKey(next);
        MenuStart();
        std::map<std::string, std::string> expected = Locks();

        Clear(c.type, c.vehicle, c.level);

        expected[PrefKeys::LockKey(c.type, c.level, c.vehicle)] = "2";
        if (hasNext && c.nextAfter) expected[next] = c.nextAfter;
        EXPECT_EQ(Locks(), expected) << "nothing of another level, mode or vehicle changes";
        const bool unlocked = c.nextBefore && std::string(c.nextBefore) == "0";
        EXPECT_EQ(LogCount(next), unlocked ? 1 : 0) << "an unlock logs its key";
        const int total = (c.type == 1 ? PrefKeys::totalscore_adult : PrefKeys::totalscore_kids).Get();
        const int base = (1000 + 4000 * c.vehicle + 200 * c.level) * (c.vehicle + 1);
        EXPECT_GE(total, base / 4);
        EXPECT_LE(total, base);
        EXPECT_FALSE((c.type == 1 ? PrefKeys::totalscore_kids : PrefKeys::totalscore_adult).Has()) << "the other mode's total";
    }
}

TEST_F(ProgressRunTest, ClearingAClearedLevelAgainAddsItsScoreAgainAndTheDoneButtonLeadsOn) {
    MenuStart();
    Clear(0, 2, 2);
    const int first = PrefKeys::totalscore_kids.Get();
    ASSERT_GT(first, 0);
    const auto locks = Locks();
    EXPECT_EQ(locks.at("type0level2zone2locked"), "2");
    EXPECT_EQ(locks.at("type0level3zone2locked"), "1");

    // Restart from the popup, clear it again.
    Run("tap btnLCRestart\nwait-frames 2\nwait-scene gameplay 5\n");  // the load follows the lift
    ASSERT_TRUE(gameplay::isGameStopped);
    const int second = PrefKeys::totalscore_kids.Get() - first;
    EXPECT_GE(second, 9400 * 3 / 4);
    EXPECT_LE(second, 9400 * 3);
    EXPECT_EQ(Locks(), locks) << "a second clear changes no lock state";

    // "Done" leads to the next level of the same vehicle and mode.
    Run("tap btnLCDone\nwait-frames 2\nwait-scene gameplay 5\n", 5.0f);
    EXPECT_EQ(menu::selectedLevel, 3);
    EXPECT_FALSE(gameplay::isGameStopped);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    engine::GameObject* course = engine::GameObject::Find("Course v2 l3");
    EXPECT_TRUE(course && course->activeInHierarchy());
}
