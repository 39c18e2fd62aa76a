// Level play on a small driving screen of its own: what a level switches on, its two endings, the
// score, the total, the report to the leaderboard and the result popups' buttons. Progress through
// the real driving screen is ProgressRunTest.
#include "GameFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/services/GameServices.h"
#include "game/CommonFunctions.h"
#include "game/GameOver.h"
#include "game/LevelRecords.h"
#include "game/PrefKeys.h"
#include "game/carselection.h"
#include "game/menu.h"
#include "input/ObserverCollider.h"
#include "vehicle/SmoothFollow.h"

#include <chrono>
#include <map>

using namespace courier;
using engine::GameObject;
using engine::Vector3;

namespace {

// The line each full-screen ad request writes on Android (and only there).
constexpr const char* kFullScreenRequest = "Ads Counter = ";

// A touchable button inside a popup.
ObserverCollider* Button(const char* name, GameObject* parent) {
    // The box comes first and the observer second, both on the same object, so a test can reach
    // either from the button's name: the endings are checked on the box's enabled flag, the taps
    // go through the observer.
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::BoxCollider>();
    return go->AddComponent<ObserverCollider>();
}

// The component pointer becomes a Ref here, so the result can be assigned straight to the
// controller's and the HUD's text fields.
engine::Ref<engine::TextMesh> Line(const char* name, GameObject* parent) {
    return GameObject::Create(name, &parent->transform())->AddComponent<engine::TextMesh>();
}

// Starts flat (y scale 0) and switched off. Both are needed: the active flag tells which ending
// was shown, and the growth from 0 to 0.55 in y shows that the popup's animation ran.
GameObject* Popup(const char* name) {
    GameObject* p = GameObject::Create(name);
    p->transform().SetLocalScale(Vector3(1, 0, 1));
    p->SetActive(false);
    return p;
}

// A driving screen as the level controller expects it: three vehicles, 20 courses each and the
// delivery objects of both modes, all switched off; the HUD; the two result popups.
void BuildLevel() {
    // The box is 1 thick and centred at y = -0.5, so its top lies at y = 0, the height the
    // vehicles are placed above.
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<engine::BoxCollider>(Vector3(0, -0.5f, 0), Vector3(800, 1, 800));
    GameObject* so = GameObject::Create("scriptObject");
    auto* gp = so->AddComponent<gameplay>();
    GameObject* ui = GameObject::Create("controlsUI");
    auto* hud = ui->AddComponent<controls>();
    GameObject::Create("btnSteering", &ui->transform())->AddComponent<SteeringControl>();
    // The two pedals are listed with the HUD because an ending must disable their boxes; the tests
    // look them up as controlsUI/btnAcc and controlsUI/btnBrake.
    hud->allColliders.emplace_back(Button("btnAcc", ui));
    hud->allColliders.emplace_back(Button("btnBrake", ui));
    // The result popups repeat this text after "Time: ", so a test sets it by hand, apart from the
    // clock that decides the score.
    hud->dispTime = Line("dispTime", ui);
    GameObject::Create("sndButtonClick")->AddComponent<engine::AudioSource>();

    // One pass per vehicle fills the controller's lists in index order, so position v in each list
    // belongs to vehicle v. The tests find the same objects by name, such as Player1, course1-7 or
    // deliveryKids1.
    for (int v = 0; v < CommonFunctions::totalZones; ++v) {
        VehicleTuning t;
        t.index = v;
        // The vehicles stand 12 units apart along x (0, 12 and 24), so that they do not start
        // inside one another.
        GameObject* car = BuildVehicle(t, Vector3(12.0f * static_cast<float>(v), 0.75f, 0), 0.0f);
        car->AddComponent<engine::AudioSource>();  // the engine sound
        // Everything a level chooses from starts switched off; an object found active after the
        // load was therefore switched on by the controller.
        car->SetActive(false);
        gp->cars.emplace_back(car);
        // Any index past 1 falls to the third list, so a fourth vehicle would need a list and a
        // case of its own here.
        std::vector<engine::Ref<GameObject>>& zone = v == 0 ? gp->levelsZone0 : v == 1 ? gp->levelsZone1 : gp->levelsZone2;
        for (int l = 0; l < CommonFunctions::totalLevels; ++l) {
            GameObject* course = GameObject::Create("course" + std::to_string(v) + "-" + std::to_string(l));
            course->SetActive(false);
            zone.emplace_back(course);
        }
        // The same step serves both modes: the first list is checked with type 1, the kids list
        // with type 0. Comparing the list's address picks the object's name.
        for (auto* list : {&gp->delivery, &gp->deliveryKids}) {
            GameObject* d = GameObject::Create(std::string(list == &gp->delivery ? "delivery" : "deliveryKids") + std::to_string(v));
            d->SetActive(false);
            list->emplace_back(d);
        }
    }

    GameObject* cleared = Popup("popupLevelCleared");
    GameObject* failed = Popup("popupLevelFailed");
    // "btnLCShare" stands for a button the controller has no action for.
    for (const char* b : {"btnLCDone", "btnLCRestart", "btnLCHome", "btnLCShare"})
        gp->allColliders.emplace_back(Button(b, cleared));
    // The buttons of both popups share one list on the controller, so a button's name has to be
    // unique across the two.
    for (const char* b : {"btnLFHome", "btnLFReset", "btnLFLevels"}) gp->allColliders.emplace_back(Button(b, failed));
    gp->popupLevelCleared = cleared;
    gp->popupLevelFailed = failed;
    gp->tmScore = Line("tmScore", cleared);
    gp->tmTotalScore = Line("tmTotalScore", cleared);
    gp->tmTime = Line("tmTime", cleared);
    gp->tmBest = Line("tmBest", cleared);
    gp->tmTotalScoreLF = Line("tmTotalScoreLF", failed);
    gp->tmTimeLF = Line("tmTimeLF", failed);
    GameObject* loading = GameObject::Create("popupLoading");
    loading->SetActive(false);
    gp->popupLoading = loading;
    // Two separate materials, so that a test can tell by pointer that the skybox in use came from
    // this list; either one is accepted.
    gp->matSkyBox = {std::make_shared<engine::Material>("Skybox/Gradient"), std::make_shared<engine::Material>("Skybox/Gradient")};
}

// Adds the level scene and the leaderboard service to the common fixture. A test calls Play to
// load a level, ends it with Finish or showLevelFailed, and may then press a result button with
// Tap. Progress stays in the store from one Play to the next within a test, unless the test clears
// it.
class LevelPlayTest : public GameTest {
protected:
    // The base must run first: it opens the store in the temporary directory, and the path of that
    // store is what places the leaderboards.
    void SetUp() override {
        GameTest::SetUp();
        engine::GameServices::Install();
        // The leaderboards beside the test's save, as the game keeps them.
        engine::GameServices::Open(std::filesystem::path(engine::PlayerPrefs::path()).parent_path().string());
        // The builder is registered, not run: each load of "gameplay" calls it again and makes new
        // objects, so pointers taken before a load must be looked up again after it.
        engine::SceneManager::Register("gameplay", BuildLevel);
        engine::SceneManager::Register("mainmenu", [] { GameObject::Create("menu marker"); });
        engine::SceneManager::Register("carselection", [] { GameObject::Create("selection marker"); });
    }
    // The base goes first, so the scene is torn down while the leaderboard service is still open.
    void TearDown() override {
        GameTest::TearDown();
        engine::GameServices::Close();
    }

    // The main menu's start (first-run defaults, then the stored states), then the level.
    void Play(int type, int vehicle, int level) {
        // The first lock key tells whether a save exists. Defaults are written only when it is
        // missing, so a second Play keeps the progress of the first, while a Play after DeleteAll
        // starts a new save.
        if (!PrefKeys::LockPref(PrefKeys::LockKey(0, 0, 0)).Has()) CommonFunctions::savePlayerData();
        CommonFunctions::getPlayerData();
        // The choices are class-wide or stored values and must be in place before the load, since
        // the controller reads them as the level comes up.
        menu::selectedType = type;
        menu::gameMode = type == 1 ? GameMode::Adult : GameMode::Kids;
        menu::selectedLevel = level;
        PrefKeys::selectedcar.Set(vehicle);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("gameplay"));
        engine::FrameLoop::RunFrames(1);
        // Bind looks up Player0 whatever vehicle was chosen, so `vehicle`, `car` and `body` belong
        // to the driven vehicle only when the index is 0. For another one, find "Player" plus its
        // index.
        Bind();
        level_ = engine::GameObject::Find("scriptObject")->GetComponent<gameplay>();
    }

    // The finish line after `seconds` on the level clock.
    void Finish(double seconds) {
        // The clock holds whole milliseconds and the cast cuts off the fraction, so adding 0.5
        // rounds to the nearest: 19.5 s gives 19500, and a product that lands just under a whole
        // number is not one short. This holds for times of zero or more.
        hud->tsTotalTime = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
        level_->showLevelCleared();
    }

    // A result button, shown or not.
    ObserverCollider* ResultButton(const std::string& name) const {
        // Searches the controller's own list, not the scene, so a button in a hidden popup is
        // found too. An unknown name is recorded as a test failure and gives null.
        for (const auto& t : level_->allColliders)
            if (t && t->gameObject().name() == name) return t.get();
        ADD_FAILURE() << "no result button " << name;
        return nullptr;
    }

    // Presses and releases a result button the way the touch tracker raises it.
    void Tap(const char* name) {
        // Press and release are handed to the controller directly, with no frame between or after
        // them. The caller can thus look at the state after the release but before the requested
        // scene replaces the level.
        ObserverTouch touch(0, nullptr);
        touch.TouchCollider = ResultButton(name);
        level_->processButtonsDown(touch);
        level_->processButtonsUp(touch);
    }

    // A snapshot of the lock state of each type, level and vehicle, to be compared whole. A
    // missing key gets a text of its own, so that a key removed or added shows up as a difference.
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

    // Expects the object and its text to exist; there is no check for null.
    static std::string Text(const char* name) { return GameObject::Find(name)->GetComponent<engine::TextMesh>()->text; }
    // Reads the object's own flag, whatever its parents' state. An object that does not exist
    // counts as inactive, so a false result alone does not prove that it is there.
    static bool Active(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeSelf();
    }

    // The same component as the base's `level`, but set by Play alone. After a load started by a
    // button, Bind refreshes the base's pointers and this one stays stale until the next Play.
    gameplay* level_ = nullptr;
};

}  // namespace

// The upper bounds are inclusive: 19.0 s still earns the full base and 19.001 s the next share.
// Past the limit the shares are 0.85, 0.75, 0.65 and at last 0.25, so 38400 becomes 32640, 28800,
// 24960 and 9600. On vehicle 0, level 0 the 0.85 bound equals the limit, which leaves that tier
// empty.
TEST_F(LevelPlayTest, TheScoreFollowsTheLimitTheGraceTiersAndTheVehicleAdjustment) {
    struct Case {
        int level, vehicle;
        double seconds;
        int score;
    } cases[] = {
        // Vehicle 0, level 0: limit 19 s, base 1000; the bounds are 19, 20 and 21 s (no 0.85 tier).
        {0, 0, 0.0, 1000},  {0, 0, 19.0, 1000}, {0, 0, 19.001, 750}, {0, 0, 19.5, 750}, {0, 0, 20.0, 750},
        {0, 0, 20.5, 650},  {0, 0, 21.0, 650},  {0, 0, 21.5, 250},
        // Vehicle 2, level 19: limit 100 + 6 s, base 12800 × 3; the bounds are 111, 116 and 121 s.
        {19, 2, 106.0, 38400}, {19, 2, 110.0, 32640}, {19, 2, 111.0, 32640}, {19, 2, 112.0, 28800},
        {19, 2, 116.0, 28800}, {19, 2, 117.0, 24960}, {19, 2, 121.0, 24960}, {19, 2, 122.5, 9600},
        // Vehicle 1, level 4: limit 42 + 3 s, base 5800 × 2; bounds 47, 49 and 51 s.
        {4, 1, 45.0, 11600}, {4, 1, 46.0, 9860}, {4, 1, 48.0, 8700}, {4, 1, 60.0, 2900},
        // 11600 × 0.65f is 7539.9995 in single precision: truncated, not rounded.
        {4, 1, 50.0, 7539},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameplay::LevelScore(c.level, c.vehicle, c.seconds), c.score)
            << "level " << c.level << ", vehicle " << c.vehicle << ", " << c.seconds << " s";
}

TEST_F(LevelPlayTest, CreationSwitchesOnTheChosenVehicleCourseAndDeliveryAndRestartsTheClock) {
    struct Case {
        int type, vehicle, level;
    } cases[] = {{1, 0, 0}, {0, 2, 19}, {1, 1, 7}, {0, 0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", vehicle " << c.vehicle << ", level " << c.level);
        gameplay::isGameStopped = true;  // as a previous level left them
        engine::Time::SetTimeScale(0.0f);
        Play(c.type, c.vehicle, c.level);
        EXPECT_FALSE(gameplay::isGameStopped);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // Each flag is compared with the condition itself, so the check fails both when the chosen
        // object is off and when any of the others is on.
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(Active("Player" + std::to_string(v)), v == c.vehicle) << v;
            EXPECT_EQ(Active("delivery" + std::to_string(v)), v == c.vehicle && c.type == 1) << v;
            EXPECT_EQ(Active("deliveryKids" + std::to_string(v)), v == c.vehicle && c.type == 0) << v;
            for (int l = 0; l < 20; ++l)
                EXPECT_EQ(Active("course" + std::to_string(v) + "-" + std::to_string(l)), v == c.vehicle && l == c.level);
        }
        GameObject* car = GameObject::Find("Player" + std::to_string(c.vehicle));
        EXPECT_EQ(SmoothFollow::target.get(), &car->transform());
        EXPECT_EQ(level_->objCar.get(), car->GetComponent<Car>());
        EXPECT_EQ(level_->objControls.get(), hud);
        EXPECT_NE(level_->auButton.get(), nullptr);
        const auto& sky = engine::RenderSettings::skybox();
        EXPECT_TRUE(sky == level_->matSkyBox[0] || sky == level_->matSkyBox[1]);
    }
}

TEST_F(LevelPlayTest, AClearedLevelIsStoredScoredAndReportedBeforeItsPopupShowsOverAFrozenGame) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The total is set before Play, which leaves it in place, so the expected 4750 is 4000 plus
    // the level's 750 and shows that the score is added, not stored over the old total.
    engine::PlayerPrefs::SetInt("totalscore_adult", 4000);
    Play(1, 0, 0);
    hud->dispTime->text = "00:19";
    // Half a second over the 19 s limit but within 20 s: 0.75 of 1000. The HUD text set above
    // reads 00:19 and does not enter the score.
    Finish(19.5);

    EXPECT_TRUE(gameplay::isGameStopped);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(PrefKeys::totalscore_adult.Get(), 4750);
    EXPECT_FALSE(PrefKeys::totalscore_kids.Has());
    EXPECT_EQ(level_->reportScore, 4750);
    EXPECT_EQ(level_->leaderboardID, CommonFunctions::LBadultId);
    // "2" marks the level just cleared and "1" the next one, now open. The new state must be both
    // in the store and in the in-memory dictionary.
    EXPECT_EQ(engine::PlayerPrefs::GetString("type1level0zone0locked"), "2");
    EXPECT_EQ(engine::PlayerPrefs::GetString("type1level1zone0locked"), "1");
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type1level1zone0locked"), "1");
    EXPECT_EQ(LogCount("type1level1zone0locked"), 1);
    EXPECT_EQ(LogCount(kFullScreenRequest), 1);
    EXPECT_EQ(Text("tmScore"), "Level Score\n750");
    EXPECT_EQ(Text("tmTotalScore"), "Total Score\n4750");
    EXPECT_EQ(Text("tmTime"), "Time: 00:19");
    EXPECT_TRUE(Active("popupLevelCleared"));
    EXPECT_FALSE(Active("popupLevelFailed"));
    for (const char* b : {"controlsUI/btnAcc", "controlsUI/btnBrake"})
        EXPECT_FALSE(GameObject::Find(b)->GetComponent<engine::BoxCollider>()->enabled()) << b;
    EXPECT_EQ(LogCount("Reported score successfully"), 0) << "the answer comes on a later frame";

    // Taken while time is frozen; the frames that follow must leave it exactly equal, while the
    // popup grows in the same frames.
    const Vector3 where = vehicle->transform().position();
    Seconds(0.5f);
    EXPECT_NEAR(GameObject::Find("popupLevelCleared")->transform().localScale().y, 0.55f, 1e-5f) << "popups ignore the time scale";
    EXPECT_EQ(vehicle->transform().position(), where) << "nothing moves behind the popup";
    EXPECT_EQ(LogCount("Reported score successfully"), 1);
    // The callback writes to this local by reference, so a frame is run to deliver the answer
    // while the local is still in scope.
    std::vector<long long> board;
    engine::GameServices::Get().LoadTopScores(CommonFunctions::LBadultId, 5, [&](bool, const auto& best) {
        for (const auto& s : best) board.push_back(s.value);
    });
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(board, std::vector<long long>{4750});

    // Only the save format's keys were ever written, and the level's record beside them under keys
    // of its own (a '/' no key of the save format holds).
    for (const engine::PrefEntry& e : engine::PlayerPrefs::Keys()) {
        // The length test must stand before the substr: for a key shorter than six characters,
        // size() - 6 would wrap round and substr would throw.
        const bool lock = e.key.rfind("type", 0) == 0 && e.key.size() > 6 && e.key.substr(e.key.size() - 6) == "locked";
        const bool named = e.key == "totalscore_adult" || e.key == "selectedcar" || e.key == "GameControl" ||
                           e.key == "GameControlSide" || e.key == "SteeringSensitivity" || e.key == "GameSound";
        const bool record = e.key == "record/type1/zone0/level0/time" || e.key == "record/type1/zone0/level0/tier";
        EXPECT_TRUE(lock || named || record) << e.key;
        EXPECT_EQ(e.key.find('/') != std::string::npos, record) << e.key;
    }
}

TEST_F(LevelPlayTest, OffAndroidTheTotalIsNotReported) {
    Play(0, 1, 3);
    Finish(10.0);
    Seconds(0.2f);
    // Level 3 has a base of 5600 and vehicle 1 doubles it; 10 s is within the limit, so the full
    // 11200 is the total.
    EXPECT_EQ(PrefKeys::totalscore_kids.Get(), 2 * 5600);
    EXPECT_EQ(level_->leaderboardID, CommonFunctions::LBkidsId);
    EXPECT_EQ(LogCount("score"), 0);
    EXPECT_EQ(LogCount(kFullScreenRequest), 0);
    bool answered = false;
    // Starts at 1 so that the 0 expected below can only come from the callback.
    std::size_t reports = 1;
    engine::GameServices::Get().LoadTopScores(CommonFunctions::LBkidsId, 5, [&](bool, const auto& best) {
        answered = true;
        reports = best.size();
    });
    engine::FrameLoop::RunFrames(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(reports, 0u);
}

TEST_F(LevelPlayTest, AFailedLevelShowsTheUnchangedTotalAndChangesNoProgress) {
    engine::PlayerPrefs::SetInt("totalscore_kids", 1234);
    Play(0, 0, 4);
    // Taken after Play, because Play itself writes the default locks on a fresh save.
    const auto locks = Locks();
    hud->dispTime->text = "01:02";
    level_->showLevelFailed();
    EXPECT_TRUE(gameplay::isGameStopped);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("popupLevelFailed"));
    EXPECT_FALSE(Active("popupLevelCleared"));
    EXPECT_EQ(Text("tmTotalScoreLF"), "Total Score\n1234");
    EXPECT_EQ(Text("tmTimeLF"), "Time: 01:02");
    EXPECT_EQ(PrefKeys::totalscore_kids.Get(), 1234);
    EXPECT_EQ(Locks(), locks);
    EXPECT_FALSE(GameObject::Find("controlsUI/btnAcc")->GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(LevelPlayTest, WhicheverEndingComesFirstIsTheOnlyOne) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    for (bool finishFirst : {true, false}) {
        SCOPED_TRACE(finishFirst ? "finish, then leave the course" : "leave the course, then finish");
        // Each order starts from an empty store and an empty log; otherwise the first pass's total
        // and ad request would be counted in the second.
        engine::PlayerPrefs::DeleteAll();
        engine::Log::ClearHistory();
        Play(1, 0, 0);
        // Made after Play, since the load would have removed it. The exit is raised by calling the
        // handler directly, so no physics step is involved.
        GameObject* exit = GameObject::Create("exitcollider");
        auto* volume = exit->AddComponent<engine::BoxCollider>();
        auto* over = vehicle->GetComponent<GameOver>();
        ASSERT_NE(over, nullptr);
        if (finishFirst) {
            Finish(3.0);
            over->OnTriggerExit(*volume);
        } else {
            over->OnTriggerExit(*volume);
            Finish(3.0);
        }
        EXPECT_EQ(LogCount(kFullScreenRequest), 1) << "one full-screen ad request";
        EXPECT_EQ(Active("popupLevelCleared"), finishFirst);
        EXPECT_EQ(Active("popupLevelFailed"), !finishFirst);
        EXPECT_EQ(PrefKeys::totalscore_adult.Get(), finishFirst ? 1000 : 0);
    }
}

TEST_F(LevelPlayTest, OnlyLeavingTheExitVolumeFailsTheLevel) {
    Play(1, 0, 0);
    auto* over = vehicle->GetComponent<GameOver>();
    EXPECT_EQ(over->objGame.get(), level_);
    // The name differs from the real exit's by one trailing character, so matching on a prefix
    // would fail the level here.
    auto* other = GameObject::Create("exitcollider2")->AddComponent<engine::BoxCollider>();
    over->OnTriggerExit(*other);
    EXPECT_FALSE(gameplay::isGameStopped);
    auto* exit = GameObject::Create("exitcollider")->AddComponent<engine::BoxCollider>();
    over->OnTriggerExit(*exit);
    EXPECT_TRUE(gameplay::isGameStopped);
    EXPECT_TRUE(Active("popupLevelFailed"));
}

TEST_F(LevelPlayTest, TheResultButtonsLeadOnAndIgnoreReleasesOnceLoading) {
    struct Case {
        const char* button;
        int type;
        bool cleared;
        int levelBefore, levelAfter;
        const char* scene;  // the scene loaded
        bool popupHidden;
    } cases[] = {
        {"btnLCDone", 1, true, 4, 5, "gameplay", true},
        {"btnLCDone", 0, true, 19, 0, "gameplay", true},
        {"btnLCRestart", 1, true, 6, 6, "gameplay", true},
        {"btnLCRestart", 0, true, 6, 6, "gameplay", false},  // Kids: the popup stays until the load
        {"btnLCHome", 1, true, 2, 2, "mainmenu", true},
        {"btnLCHome", 0, true, 2, 2, "mainmenu", false},
        {"btnLFHome", 0, false, 3, 3, "mainmenu", true},
        {"btnLFReset", 1, false, 3, 3, "gameplay", true},
        {"btnLFLevels", 1, false, 8, 8, "carselection", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << ", type " << c.type);
        // This flag is class-wide and outlives scene loads, so it is cleared for each case;
        // otherwise the value set by btnLFLevels could pass for a later button's.
        carselection::isLevels = false;
        Play(c.type, 0, c.levelBefore);
        if (c.cleared)
            Finish(1.0);
        else
            level_->showLevelFailed();
        Tap(c.button);
        const char* popup = c.cleared ? "popupLevelCleared" : "popupLevelFailed";
        EXPECT_EQ(Active(popup), !c.popupHidden);
        EXPECT_TRUE(Active("popupLoading"));
        EXPECT_TRUE(level_->isLoading);
        EXPECT_EQ(menu::selectedLevel, c.levelAfter);
        EXPECT_EQ(carselection::isLevels, std::string(c.button) == "btnLFLevels");

        // Loading: a second release neither scales nor acts.
        const std::string tapped = c.button;
        // The second button is a different one on the same popup. It has had no tween of its own
        // yet, so a count of 0 proves it was not scaled, and btnLCDone, used where possible, would
        // move the selected level on if it acted.
        ObserverCollider* again = ResultButton(c.cleared ? (tapped == "btnLCDone" ? "btnLCRestart" : "btnLCDone")
                                                         : (tapped == "btnLFHome" ? "btnLFReset" : "btnLFHome"));
        ObserverTouch touch(0, nullptr);
        touch.TouchCollider = again;
        level_->processButtonsUp(touch);
        EXPECT_EQ(engine::Tween::Count(&again->gameObject()), 0) << "not scaled";
        // The requested load happens in this frame; the level's old objects are gone after it.
        engine::FrameLoop::RunFrames(1);
        EXPECT_EQ(menu::selectedLevel, c.levelAfter);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), c.scene);
        if (std::string(c.scene) == "gameplay") {
            Bind();
            EXPECT_FALSE(gameplay::isGameStopped);
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
            EXPECT_TRUE(Active("course0-" + std::to_string(c.levelAfter)));
        }
    }
}

TEST_F(LevelPlayTest, PressAndReleaseScaleTheButtonEvenWhileTheGameIsFrozenAndAnUnknownOneDoesNothingMore) {
    Play(1, 0, 0);
    Finish(1.0);
    GameObject* btn = GameObject::Find("btnLCShare");
    const auto loads = engine::SceneManager::loadCount();
    ObserverTouch touch(0, nullptr);
    touch.TouchCollider = btn->GetComponent<ObserverCollider>();
    level_->processButtonsDown(touch);
    engine::FrameLoop::RunFrames(1);
    // The game is frozen by Finish, so reaching the pressed scale within one frame shows that the
    // button's scaling does not depend on the time scale.
    EXPECT_EQ(btn->transform().localScale(), Vector3(2.5f, 1.2f, 1));
    level_->processButtonsUp(touch);
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(btn->transform().localScale(), Vector3(3, 1.5f, 1));
    EXPECT_FALSE(level_->isLoading);
    EXPECT_FALSE(Active("popupLoading"));
    EXPECT_TRUE(Active("popupLevelCleared"));
    EXPECT_EQ(engine::SceneManager::loadCount(), loads);
}

TEST_F(LevelPlayTest, TheRecordKeepsTheBestTimeAndTierPerModeAndVehicleAndOnlyFasterClearsMoveIt) {
    // Writes a record as milliseconds/tier, such as 20500/3, so that both halves are compared at
    // once.
    const auto record = [](int t, int z, int l) {
        const LevelRecord r = LevelRecords::Get(t, z, l);
        return r.has ? std::to_string(r.ms) + "/" + std::to_string(r.tier) : std::string("none");
    };
    // Vehicle 0, level 0 (limit 19 s; bounds 19, 20, 21 s), Adult mode.
    struct Step {
        int type, vehicle;
        double seconds;  // < 0: the level is failed
        const char* adult0;  // the Adult record of vehicle 0 afterwards
        const char* best;    // the popup's record line
    } steps[] = {
        {1, 0, 20.5, "20500/3", "Best 00:20.50"},                            // first clear, 0.65 of the base
        {1, 0, 21.5, "20500/3", "Best 00:20.50"},                            // slower: the record stands
        {1, 0, -1.0, "20500/3", ""},                                         // failed: untouched
        {1, 0, 18.25, "18250/0", "Best 00:18.25  (was 00:20.50)"},          // faster, within the limit
        {0, 0, 30.0, "18250/0", "Best 00:30.00"},                            // Kids mode: a record of its own
        {1, 1, 70.0, "18250/0", "Best 01:10.00"},                            // another vehicle likewise
    };
    // The steps share one save and depend on their order: 18.25 s is shown with "was 00:20.50"
    // because the first step stored that time and the slower and failed ones left it alone.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        Play(s.type, s.vehicle, 0);
        if (s.seconds < 0) {
            level_->showLevelFailed();
        } else {
            Finish(s.seconds);
            // Read after a clear only; a failed level opens the other popup, which has no record
            // line.
            EXPECT_EQ(Text("tmBest"), s.best);
        }
        EXPECT_EQ(record(1, 0, 0), s.adult0);
        engine::PlayerPrefs::EndFrame();
    }
    EXPECT_EQ(record(0, 0, 0), "30000/4");
    EXPECT_EQ(record(1, 1, 0), "70000/0");
    EXPECT_EQ(record(0, 1, 0), "none");
    EXPECT_EQ(record(1, 0, 1), "none");
    EXPECT_EQ(PrefKeys::RecordTimeKey(1, 2, 19), "record/type1/zone2/level19/time");
    EXPECT_EQ(PrefKeys::RecordTierKey(0, 0, 3), "record/type0/zone0/level3/tier");
}

TEST_F(LevelPlayTest, AStoredRecordOfTheWrongKindOrOutOfRangeIsOneLineAndNoRecordUntilTheNextClear) {
    LevelRecords::ResetReports();
    struct Case {
        const char* what;
        std::function<void()> store;
        const char* logged;
    } cases[] = {
        {"a string time", [] { engine::PlayerPrefs::SetString("record/type1/zone0/level2/time", "fast"); }, "is a string, not an int"},
        {"a float tier", [] { engine::PlayerPrefs::SetFloat("record/type1/zone0/level2/tier", 1.0f); }, "is a float, not an int"},
        {"a negative time", [] { engine::PlayerPrefs::SetInt("record/type1/zone0/level2/time", -5); }, "holds -5"},
        {"a tier past the last", [] { engine::PlayerPrefs::SetInt("record/type1/zone0/level2/tier", 7); }, "holds 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlayerPrefs::DeleteAll();
        // Forgets which bad values were already reported. Without it, a key that was bad in an
        // earlier case might stay silent in a later one.
        LevelRecords::ResetReports();
        engine::Log::ClearHistory();
        // A good pair is stored first and the case then spoils one half, which shows that a single
        // bad value makes the whole record unreadable.
        engine::PlayerPrefs::SetInt("record/type1/zone0/level2/time", 20000);
        engine::PlayerPrefs::SetInt("record/type1/zone0/level2/tier", 1);
        c.store();
        EXPECT_FALSE(LevelRecords::Get(1, 0, 2).has);
        EXPECT_FALSE(LevelRecords::Get(1, 0, 2).has);
        EXPECT_EQ(LogCount(c.logged), 1) << "one line, once";
        Play(1, 0, 2);
        // In the tier cases the stored time is still a valid 20000, yet 40 s replaces it, and the
        // popup line names no earlier time.
        Finish(40.0);  // slower than the unreadable 20 s: the clear is the record now
        const LevelRecord r = LevelRecords::Get(1, 0, 2);
        EXPECT_TRUE(r.has);
        EXPECT_EQ(r.ms, 40000);
        EXPECT_EQ(Text("tmBest"), "Best 00:40.00");
    }
}

TEST_F(LevelPlayTest, TiersGiveTheMedals) {
    // Vehicle 2, level 19: base 38400; bounds 111, 116 and 121 s.
    struct Case {
        double seconds;
        int tier;
        Medal medal;
    } cases[] = {{106.0, 0, Medal::Gold}, {110.0, 1, Medal::Silver}, {112.0, 2, Medal::Bronze},
                 {117.0, 3, Medal::Bronze}, {122.5, 4, Medal::Tick}};
    for (const Case& c : cases) {
        // The tier is worked out from the score, not from the time: 110 s scores 32640, which is
        // 0.85 of 38400 and so tier 1. Tiers 2 and 3 share the bronze medal.
        const int tier = LevelRecords::TierOfScore(19, 2, gameplay::LevelScore(19, 2, c.seconds));
        EXPECT_EQ(tier, c.tier) << c.seconds;
        EXPECT_EQ(LevelRecords::MedalOf(tier), c.medal) << c.seconds;
    }
    // The exact share would be 7540, but LevelScore gives 7539, so the tier lookup has to reach
    // the same truncated number.
    EXPECT_EQ(LevelRecords::TierOfScore(4, 1, 7539), 3) << "the truncated single-precision share";
    // 456 ms is shown as .45: the hundredths are cut off, not rounded up to .46.
    EXPECT_EQ(LevelRecords::FormatTime(3 * 60000 + 7 * 1000 + 456), "03:07.45");
}
