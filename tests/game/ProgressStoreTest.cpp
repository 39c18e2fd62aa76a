// The game dictionary and its store operations, and CommonFunctions' small utilities.
#include "GameFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "input/ObserverCollider.h"

#include <limits>
#include <stdexcept>

using namespace courier;
using engine::Vector3;

namespace {

// Checks the game dictionary, the in-memory map of string keys to string values, against
// engine::PlayerPrefs, the store that outlasts it. MenuStart fills an empty store with the default
// lock states and then loads the store into the dictionary. From there the tests change one side
// and read the other, either directly through PlayerPrefs or through CommonFunctions and typed
// keys. The later tests leave the dictionary for screen rectangles, collider switching, button
// scaling, platform checks and typed preference reads. The dictionary, the store, the log and the
// time scale are global, so the order of calls within a test matters.
class ProgressStoreTest : public GameTest {
protected:
    // What the main menu does when it starts: the first run's defaults, then the store's states.
    static void MenuStart() {
        // One key stands for the whole set: as long as type 0, level 0, zone 0 is stored, the
        // defaults are not written, whatever other keys are missing.
        if (!PrefKeys::LockPref(PrefKeys::LockKey(0, 0, 0)).Has()) CommonFunctions::savePlayerData();
        CommonFunctions::getPlayerData();
    }

    // Reads the store and not the dictionary, so a test can tell a change that was written through
    // from one held only in memory.
    static std::string Stored(int t, int l, int z) { return PrefKeys::LockPref(PrefKeys::LockKey(t, l, z)).Get(); }
};

}  // namespace

TEST_F(ProgressStoreTest, AFreshInstallStoresTheDefaultLockStatesAndNothingElse) {
    MenuStart();
    const std::vector<engine::PrefEntry> keys = engine::PlayerPrefs::Keys();
    // 2 types x 20 levels x 3 zones = 120 lock keys. An exact count also catches a stray key that
    // the loop below would never ask for.
    EXPECT_EQ(keys.size(), 120u);
    for (int t = 0; t < CommonFunctions::totalTypes; ++t)
        for (int l = 0; l < CommonFunctions::totalLevels; ++l)
            for (int z = 0; z < CommonFunctions::totalZones; ++z) {
                const std::string key = PrefKeys::LockKey(t, l, z);
                ASSERT_TRUE(engine::PlayerPrefs::HasKey(key)) << key;
                // Level 0 starts as "1" in each type and zone, and the levels after it as "0".
                EXPECT_EQ(engine::PlayerPrefs::GetString(key), l == 0 ? "1" : "0") << key;
                EXPECT_EQ(CommonFunctions::getGameDictionaryData(key), l == 0 ? "1" : "0") << key;
            }
    for (const engine::PrefEntry& e : keys) EXPECT_EQ(e.kind, engine::PrefKind::String) << e.key;
    // Reading a total or the selected car gives 0 without creating the key, so Has() is what tells
    // "never set" from a stored 0.
    for (PrefKey<int> k : {PrefKeys::totalscore_kids, PrefKeys::totalscore_adult, PrefKeys::selectedcar}) {
        EXPECT_FALSE(k.Has()) << k.name;
        EXPECT_EQ(k.Get(), 0) << k.name;
    }

    // A second start writes nothing and loads the same states.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    MenuStart();
    // The save just before cleared the unsaved mark left by the first start, so a single write by
    // the second start would show here.
    EXPECT_FALSE(engine::PlayerPrefs::hasUnsavedChanges());
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type1level0zone2locked"), "1");
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type0level7zone1locked"), "0");
}

TEST_F(ProgressStoreTest, TheLevelTableIsFixedAndNeverReachesTheStore) {
    // The 120 lock states, plus a time and a score for each of the 60 level and zone pairs: 120 +
    // 60 + 60 = 240.
    EXPECT_EQ(CommonFunctions::gameDictionary().size(), 240u);
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"level0zone0time", "19"},    {"level0zone0score", "1000"},  {"level19zone2score", "12800"},
        {"level19zone0time", "108"},  {"level4zone2time", "105"},    {"level17zone1time", "125"},
        {"level18zone2time", "135"},  {"level12zone1score", "7400"}, {"level8zone2time", "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonFunctions::getGameDictionaryData(c.key), c.value) << c.key;
    // Scores follow a formula, so all 60 are checked: level 12 in zone 1 gives 1000 + 4000 + 2400
    // = 7400. The times are only sampled in the cases above.
    for (int l = 0; l < CommonFunctions::totalLevels; ++l)
        for (int z = 0; z < CommonFunctions::totalZones; ++z)
            EXPECT_EQ(CommonFunctions::getGameDictionaryData(PrefKeys::ScoreKey(l, z)), std::to_string(1000 + 4000 * z + 200 * l));

    MenuStart();
    // Changes a lock state and reloads, so the scan below sees the store after the first save, a
    // single-key write and a load.
    CommonFunctions::changeGameDictionary(PrefKeys::LockKey(1, 0, 0), "2");
    CommonFunctions::getPlayerData();
    for (const engine::PrefEntry& e : engine::PlayerPrefs::Keys())
        EXPECT_EQ(e.key.find("time") == std::string::npos && e.key.find("score") == std::string::npos, true) << e.key;
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("level0zone0time"), "19") << "getPlayerData leaves the table alone";
}

TEST_F(ProgressStoreTest, AChangedLockStateIsStoredAtOnceAndSurvivesAReload) {
    MenuStart();
    CommonFunctions::changeGameDictionary("type1level3zone2locked", "2");
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type1level3zone2locked"), "2");
    EXPECT_EQ(Stored(1, 3, 2), "2");
    // Only the dictionary goes back to its defaults; the store keeps the "2". The next MenuStart
    // finds the first-run key, skips the save and loads that "2" over the default "0".
    CommonFunctions::ResetStatics();  // a new process: the defaults again, until loaded
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type1level3zone2locked"), "0");
    MenuStart();
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type1level3zone2locked"), "2");
}

TEST_F(ProgressStoreTest, ALockKeyMissingFromTheStoreLoadsAsEmptyAndAnUnknownKeyThrows) {
    MenuStart();
    engine::PlayerPrefs::DeleteKey("type0level4zone1locked");
    MenuStart();  // the first-run key is there: nothing is written back
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("type0level4zone1locked"));
    // The load replaces the dictionary's earlier "0" with what the store gives for a missing key,
    // so code that reads a lock state can meet an empty string as well as a digit.
    EXPECT_EQ(CommonFunctions::getGameDictionaryData("type0level4zone1locked"), "");

    // The first three keys are each one past the end: types stop at 1, levels at 19 and zones at
    // 2. The last is the empty key.
    for (const char* key : {"type2level0zone0locked", "level20zone0time", "type0level0zone3locked", ""}) {
        try {
            CommonFunctions::getGameDictionaryData(key);
            ADD_FAILURE() << "no failure for \"" << key << "\"";
        } catch (const std::out_of_range& e) {
            // The message must carry the key in quotes, so that even the empty key can be seen in
            // it, as "".
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(ProgressStoreTest, TheBoundingRectIsTheProjectedBoxFromTheTopLeftGrownByTheMargin) {
    Load([] {
        engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
        camGo->transform().SetPosition(Vector3(0, 0, -10));
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographic = true;
        // The orthographic size is half the visible height, so 360 spans the 720-pixel screen. The
        // box's x range 50..150 then lands at 640 + 50 = 690 to 640 + 150 = 790.
        cam->orthographicSize = 360.0f;  // one world unit per pixel, the origin at the screen's centre
        engine::GameObject* box = engine::GameObject::Create("Box");
        box->transform().SetPosition(Vector3(100, 50, 0));
        box->transform().SetLocalScale(Vector3(100, 50, 1));
        box->AddComponent<engine::MeshFilter>(engine::Mesh::Cube());
        box->AddComponent<engine::MeshRenderer>();
    });
    const engine::Camera& cam = *engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>();
    engine::Transform& box = engine::GameObject::Find("Box")->transform();

    // x 690..790; y 385..435 from the bottom, so 285..335 from the top of the 720-pixel screen.
    const engine::Rect r = CommonFunctions::getBoundingRect(box, cam);
    EXPECT_NEAR(r.x, 690.0f, 1e-3f);
    EXPECT_NEAR(r.y, 285.0f, 1e-3f);
    EXPECT_NEAR(r.width, 100.0f, 1e-3f);
    EXPECT_NEAR(r.height, 50.0f, 1e-3f);

    // Margin edges: left 5, top 6, right 5 + 7, bottom 6 + 8.
    const engine::Rect g = CommonFunctions::getBoundingRect(box, cam, engine::Rect(5, 6, 7, 8));
    // The left edge moves out by 5, from 690 to 685, and the width grows by 5 + 7 = 12 to 112,
    // which puts the right edge at 797, 7 beyond the box. Vertically, 285 - 6 = 279 and 50 + 6 + 8
    // = 64.
    EXPECT_NEAR(g.x, 685.0f, 1e-3f);
    EXPECT_NEAR(g.y, 279.0f, 1e-3f);
    EXPECT_NEAR(g.width, 112.0f, 1e-3f);
    EXPECT_NEAR(g.height, 64.0f, 1e-3f);
    // The points array still holds the corners from the last call. They are the bare projection:
    // 285 here, although that call's margin moved the rectangle's top to 279.
    EXPECT_NEAR(CommonFunctions::points[7].y, 285.0f, 1e-3f) << "the last corner is the top right, measured from the top";

    engine::GameObject* bare = engine::GameObject::Create("Bare");
    // Without a renderer there are no bounds to project, so the result is the empty rectangle and
    // one log line naming the object.
    EXPECT_EQ(CommonFunctions::getBoundingRect(bare->transform(), cam), engine::Rect());
    EXPECT_EQ(LogCount("\"Bare\" has no renderer"), 1);
}

TEST_F(ProgressStoreTest, TheColliderSwitchTurnsEachTargetsColliderAndSkipsTheGone) {
    std::vector<engine::Ref<ObserverCollider>> targets;
    engine::GameObject* gone = nullptr;
    Load([&] {
        for (const char* name : {"btnA", "btnB", "btnGone"}) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->AddComponent<engine::BoxCollider>();
            targets.emplace_back(go->AddComponent<ObserverCollider>());
        }
        gone = engine::GameObject::Find("btnGone");
        // Has an ObserverCollider but no BoxCollider, the case that is logged instead of switched.
        targets.emplace_back(engine::GameObject::Create("btnBare")->AddComponent<ObserverCollider>());
    });
    engine::Destroy(gone);
    // Lets the destruction finish before the switch runs. The list still has an entry for the
    // destroyed button, and the call has to step over it and reach the targets after it.
    engine::FrameLoop::RunFrames(1);

    CommonFunctions::EnableColliders(false, targets);
    for (const char* name : {"btnA", "btnB"})
        EXPECT_FALSE(engine::GameObject::Find(name)->GetComponent<engine::BoxCollider>()->enabled()) << name;
    // Counted before the second call, which passes the same bare target again.
    EXPECT_EQ(LogCount("\"btnBare\" has no collider"), 1);
    CommonFunctions::EnableColliders(true, targets);
    for (const char* name : {"btnA", "btnB"})
        EXPECT_TRUE(engine::GameObject::Find(name)->GetComponent<engine::BoxCollider>()->enabled()) << name;
}

TEST_F(ProgressStoreTest, TheButtonScaleTakesEffectOnTheNextFrameEvenWhilePaused) {
    Load([] { engine::GameObject::Create("btn"); });
    engine::GameObject* btn = engine::GameObject::Find("btn");
    // The time scale stays at 0 to the end of the test, so each change below shows that the
    // animation does not run on scaled time.
    engine::Time::SetTimeScale(0.0f);
    // With a duration of 0 the scale is in place after one frame, with no steps in between.
    CommonFunctions::scaleAnim(btn, Vector3(2.5f, 1.2f, 1), 0.0f);
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(btn->transform().localScale(), Vector3(2.5f, 1.2f, 1));
    CommonFunctions::scaleAnim(btn, Vector3(1, 1, 1), 1.0f);
    Seconds(0.5f);
    const float halfway = btn->transform().localScale().x;
    // Half a second into a one-second change the scale must lie strictly between start and end.
    // The exact value is left open, so the test does not depend on the easing curve.
    EXPECT_LT(halfway, 2.5f);
    EXPECT_GT(halfway, 1.0f);
    // 0.5 + 0.6 = 1.1 seconds, just past the one-second duration, so the end value must have been
    // reached.
    Seconds(0.6f);
    EXPECT_NEAR(btn->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(ProgressStoreTest, FullScreenAdsAndReachabilityFollowThePlatform) {
    CommonFunctions::ShowFullScreenAds();
    EXPECT_TRUE(engine::Log::History().empty()) << "off Android a request does nothing";
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    CommonFunctions::ShowFullScreenAds();
    EXPECT_EQ(LogCount("Ads Counter = 0"), 1) << "on Android a request goes to the ad networks";

    struct Case {
        engine::NetworkReachability reach;
        bool connected;
    } cases[] = {{engine::NetworkReachability::NotReachable, false},
                 {engine::NetworkReachability::ReachableViaCarrierDataNetwork, true},
                 {engine::NetworkReachability::ReachableViaLocalAreaNetwork, true}};
    for (const Case& c : cases) {
        engine::Application::SetReachabilityOverride(static_cast<int>(c.reach));
        EXPECT_EQ(CommonFunctions::CheckInternetConnection(), c.connected) << static_cast<int>(c.reach);
    }
    // The override is global, so it is set to -1 here and the last case's value does not stay in
    // force.
    engine::Application::SetReachabilityOverride(-1);
}

TEST_F(ProgressStoreTest, ATypedKeyReadsItsKindAndTellsAValueOfAnotherKind) {
    // Starts as Int so that the String expected further down can only come from HeldAsOtherKind.
    // That String in turn makes the later Int result meaningful.
    engine::PrefKind held = engine::PrefKind::Int;
    // False covers both a missing key and a value of the right kind, so it does not show that the
    // key exists.
    EXPECT_FALSE(PrefKeys::GameControl.HeldAsOtherKind(held)) << "missing";
    EXPECT_EQ(PrefKeys::GameControl.Get(), 0);
    PrefKeys::GameControl.Set(2);
    PrefKeys::SteeringSensitivity.Set(3.5f);
    EXPECT_FALSE(PrefKeys::GameControl.HeldAsOtherKind(held));
    EXPECT_FALSE(PrefKeys::SteeringSensitivity.HeldAsOtherKind(held));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControl"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("SteeringSensitivity"), 3.5f);

    // Writing the same name with another kind replaces the value and its kind. The text "2" is not
    // converted, and Get() falls back to 0.
    engine::PlayerPrefs::SetString("GameControl", "2");
    EXPECT_TRUE(PrefKeys::GameControl.HeldAsOtherKind(held));
    EXPECT_EQ(held, engine::PrefKind::String);
    EXPECT_EQ(PrefKeys::GameControl.Get(), 0) << "a value of another kind reads as missing";
    engine::PlayerPrefs::SetInt("SteeringSensitivity", 3);
    EXPECT_TRUE(PrefKeys::SteeringSensitivity.HeldAsOtherKind(held));
    EXPECT_EQ(held, engine::PrefKind::Int);
    // Set() returns false for NaN, so a caller that computes the value can check whether it was
    // accepted.
    EXPECT_FALSE(PrefKeys::SteeringSensitivity.Set(std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(ProgressStoreTest, AKeyReadEveryFrameSeesEveryChangeToTheStore) {
    // The fallback is 7 because no step stores a 7: reading 7 means missing or of another kind,
    // while the stored 0 in "set back" must read as 0. The same object lives through all the
    // steps, so a value kept too long would show.
    FramePref<int> mode{PrefKeys::GameControl, 7};
    EXPECT_EQ(mode.Get(), 7);  // missing: the fallback
    struct Step {
        const char* what;
        void (*change)();
        int expect;
    };
    // The steps build on each other and must stay in order: "another key" expects the 1 from the
    // step before it, and closing the store comes last because the other steps need it open.
    const Step steps[] = {
        {"set", [] { PrefKeys::GameControl.Set(2); }, 2},
        {"set again", [] { PrefKeys::GameControl.Set(1); }, 1},
        {"another key", [] { PrefKeys::GameControlSide.Set(1); }, 1},
        {"written as a float", [] { engine::PlayerPrefs::SetFloat("GameControl", 2.0f); }, 7},
        {"set back", [] { PrefKeys::GameControl.Set(0); }, 0},
        {"deleted", [] { PrefKeys::GameControl.Delete(); }, 7},
        {"set once more", [] { PrefKeys::GameControl.Set(2); }, 2},
        {"all deleted", [] { engine::PlayerPrefs::DeleteAll(); }, 7},
        {"set after the wipe", [] { PrefKeys::GameControl.Set(1); }, 1},
        {"store closed", [] { engine::PlayerPrefs::Close(); }, 7},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(mode.Get(), s.expect) << s.what;
        // The second read has no change before it, so it must repeat the first answer, including
        // the fallback.
        EXPECT_EQ(mode.Get(), s.expect) << s.what << ", read twice";
    }
}
