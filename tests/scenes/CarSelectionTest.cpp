// The vehicle and level selection screen, played through the scripted feed: where it starts, browsing,
// confirming, the tiles' faces, the page turns, starting a level, the way in from a failed level and
// tiles that don't parse.
#include "tests/scenes/MenuFixture.h"

#include "content/ShowroomLayout.h"
#include "effects/CoveredStrip.h"
#include "engine/io/Assets.h"
#include "engine/io/FileLimits.h"
#include "engine/render/AssetPath.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay.h"

#include <algorithm>
#include <cmath>
#include <regex>

using namespace courier;
using engine::PlayerPrefs;

namespace {

// The helpers look the screen up again at each call and keep no pointers, because every Arrive
// loads the scene anew and replaces its objects. They need the selection screen to be loaded.
class CarSelectionTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        CommonFunctions::savePlayerData();  // what the main menu does on the first run
        CommonFunctions::getPlayerData();
    }

    static float CameraZ() { return Object("Main Camera")->transform().position().z; }
    // Local x is the measure that compares with kPageOutX, for a page waiting at the side; world x
    // is 0 when a page stands in the middle.
    static float PageX(int page, bool local) {
        engine::Transform& t = Selection()->levelPages[static_cast<std::size_t>(page)]->transform();
        return local ? t.localPosition().x : t.position().x;
    }
    // The faces a tile shows, as "unlocked", "locked" or "cleared" joined by '+'.
    static std::string Faces(int level) {
        // Tiles are indexed by level number through both pages, 0 to 19, with level 10 the first
        // on the second page.
        engine::GameObject* tile = Selection()->levels[static_cast<std::size_t>(level)].get();
        std::string faces;
        // A tile with two faces on gives "unlocked+cleared", so comparing with a single name also
        // proves that the other two faces are off.
        for (const char* f : {"unlocked", "locked", "cleared"})
            if (tile->transform().Find(f)->gameObject().activeSelf()) faces += (faces.empty() ? "" : "+") + std::string(f);
        return faces;
    }
    static const std::string kTiles;
};

// Tiles sit in the popup's pages: paths from its root.
const std::string CarSelectionTest::kTiles = "popupLevels/content/";

}  // namespace

TEST_F(CarSelectionTest, ItStartsInFrontOfTheStoredVehicleWithTheArrowsItCanUse) {
    const struct {
        int stored;
        bool prev, next;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PrefKeys::selectedcar.Set(c.stored);
        // Leaves the game stopped, as a halted drive would, to prove that arriving on this screen
        // sets both the time scale and the flag back.
        engine::Time::SetTimeScale(0.0f);
        gameplay::isGameStopped = true;
        Arrive("carselection");
        carselection* s = Selection();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->counter, c.stored);
        EXPECT_EQ(carselection::selectedZone, c.stored);
        EXPECT_FLOAT_EQ(CameraZ(), s->cameraposition[static_cast<std::size_t>(c.stored)]);
        EXPECT_EQ(Active("btnPrevcar"), c.prev);
        EXPECT_EQ(Active("btnNextcar"), c.next);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(gameplay::isGameStopped);
        EXPECT_FALSE(Active("popupLevels")) << "a visit from the main menu opens no level list";
    }
}

TEST_F(CarSelectionTest, AStoredVehicleTheScreenHasNotShowsTheFirstWithOneLogLine) {
    // Three vehicles are numbered 0 to 2, so 3 is the first number past the end and -1 the first
    // before the start.
    for (int stored : {3, -1}) {
        SCOPED_TRACE(stored);
        PrefKeys::selectedcar.Set(stored);
        engine::Log::ClearHistory();
        Arrive("carselection");
        EXPECT_EQ(Selection()->counter, 0);
        EXPECT_EQ(carselection::selectedZone, 0);
        EXPECT_FLOAT_EQ(CameraZ(), Selection()->cameraposition[0]);
        EXPECT_EQ(LogCount("\"selectedcar\""), 1);
        EXPECT_EQ(PrefKeys::selectedcar.Get(), stored) << "nothing is stored until a vehicle is chosen";
    }
}

TEST_F(CarSelectionTest, BrowsingGlidesTheCameraButOnlyConfirmingStoresTheVehicle) {
    Arrive("carselection");
    // A copy of the camera's stop for each vehicle. The steps below go 0, 1, 2 and back to 1, each
    // wait being long enough for the glide to end.
    const std::vector<float> z = Selection()->cameraposition;
    Run("tap btnNextcar\nwait 0.7\n");
    EXPECT_NEAR(CameraZ(), z[1], 1e-3f);
    EXPECT_EQ(carselection::selectedZone, 1);
    Run("tap btnNextcar\nwait 0.7\n");
    EXPECT_NEAR(CameraZ(), z[2], 1e-3f);
    EXPECT_FALSE(Active("btnNextcar")) << "hidden on the last vehicle";
    Run("tap btnPrevcar\nwait 0.7\n");
    EXPECT_NEAR(CameraZ(), z[1], 1e-3f);
    // Asks whether the key exists rather than for its value, since a value alone couldn't tell a
    // stored vehicle from a default.
    EXPECT_FALSE(PrefKeys::selectedcar.Has()) << "browsing stores nothing";

    // Back to the main menu: the loading panel first, and still nothing stored.
    Run("tap btnBack\nwait-scene mainmenu 2\n");
    // Exactly one entry, and it is true: one scene load, with the loading panel already up.
    EXPECT_EQ(panelAtLoad, std::vector<bool>{true});
    EXPECT_FALSE(PrefKeys::selectedcar.Has());
}

TEST_F(CarSelectionTest, TheEndArrowsDoNothingBeyondTheirScaleAndClick) {
    for (int stored : {0, 2}) {
        SCOPED_TRACE(stored);
        PrefKeys::selectedcar.Set(stored);
        Arrive("carselection");
        carselection* s = Selection();
        // The arrow that would leave the row is hidden; its release still arrives from a finger
        // that landed before it hid.
        engine::GameObject* arrow = Object(stored == 0 ? "carselectionUI/btnNextcar" : "carselectionUI/btnPrevcar");
        ASSERT_NE(arrow, nullptr);
        const char* end = stored == 0 ? "btnPrevcar" : "btnNextcar";
        // The hidden arrow is looked up by name among the screen's own colliders, which still
        // include it: btnPrevcar on vehicle 0, btnNextcar on vehicle 2.
        engine::Transform* hidden = nullptr;
        for (auto& c : s->allColliders)
            if (c->gameObject().name() == end) hidden = &c->transform();
        ASSERT_NE(hidden, nullptr);
        // No finger can land on a hidden arrow, so the release is built by hand and given straight
        // to the screen's handler.
        ObserverTouch touch(0, nullptr);
        touch.TouchCollider = hidden->gameObject().GetComponent<ObserverCollider>();
        s->processButtonsUp(touch);
        // Leaves time for a glide to show, so that an unmoved camera isn't just the result of
        // looking too early.
        Frames(40);
        EXPECT_EQ(s->counter, stored);
        EXPECT_FLOAT_EQ(CameraZ(), s->cameraposition[static_cast<std::size_t>(stored)]);
        // The release still sets the arrow to its resting scale, although the browsing it asks for
        // is refused.
        EXPECT_EQ(hidden->localScale(), engine::Vector3(3.84f, 2.94f, 1));
        EXPECT_TRUE(s->auButton->isPlaying()) << "the click";
    }
}

TEST_F(CarSelectionTest, GoStoresTheVehicleAndOpensItsLevelsFreshFacesInEveryModeAndVehicle) {
    for (int type : {0, 1})
        for (int vehicle = 0; vehicle < 3; ++vehicle) {
            SCOPED_TRACE("mode " + std::to_string(type) + ", vehicle " + std::to_string(vehicle));
            menu::selectedType = type;
            PrefKeys::selectedcar.Set(vehicle);
            Arrive("carselection");
            Run("tap btnGo\nwait 0.3\n");
            EXPECT_EQ(PrefKeys::selectedcar.Get(), vehicle);
            EXPECT_TRUE(Active("popupLevels"));
            EXPECT_NEAR(ScaleOf("popupLevels").y, 2.2f, 1e-4f);
            EXPECT_FALSE(Live("btnGo")) << "the screen's buttons are inert under the popup";
            // Nothing has been played, so level 0 is the only open one, in both modes and for all
            // three vehicles.
            for (int l = 0; l < 20; ++l) EXPECT_EQ(Faces(l), l == 0 ? "unlocked" : "locked") << "level " << l;
        }
}

TEST_F(CarSelectionTest, ConfirmingABrowsedVehicleStoresThatOne) {
    Arrive("carselection");
    // No vehicle is stored beforehand, so the screen starts at 0 and the stored 1 can only come
    // from the browsing.
    Run("tap btnNextcar\nwait 0.7\ntap btnGo\nwait 0.3\n");
    EXPECT_EQ(PrefKeys::selectedcar.Get(), 1);
    EXPECT_EQ(carselection::selectedZone, 1);
}

TEST_F(CarSelectionTest, EachLockStateHasItsFaceAndAnUnknownOneKeepsTheScenes) {
    menu::selectedType = 1;
    // An empty state and "7" are not among the known ones. The tile then keeps the face it was
    // built with in the scene, unlocked, and can be played.
    const struct {
        const char* state;
        const char* faces;
        bool plays;
    } cases[] = {{"0", "locked", false}, {"1", "unlocked", true}, {"2", "cleared", true}, {"", "unlocked", true}, {"7", "unlocked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("state \"") + c.state + "\"");
        // Level 4 is locked in fresh data, so an "unlocked" face for the unknown states can't be
        // left over from the save.
        CommonFunctions::gameDictionary()[PrefKeys::LockKey(1, 4, 0)] = c.state;
        Arrive("carselection");
        Run("tap btnGo\nwait 0.3\n");
        EXPECT_EQ(Faces(4), c.faces);
        // Forgets the loads made on the way here, so that an empty list below means the tap
        // changed no scene.
        panelAtLoad.clear();
        Run("tap 4\nwait-frames 2\n");
        EXPECT_EQ(menu::selectedLevel, 4) << "the level is taken before its lock is tested";
        EXPECT_EQ(engine::SceneManager::activeSceneName(), c.plays ? "gameplay" : "carselection");
        EXPECT_EQ(panelAtLoad, c.plays ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(CarSelectionTest, APlayableTileStartsTheDrivingScreenAndALockedOneOnlyClicks) {
    menu::selectedType = 0;
    Arrive("carselection");
    // In fresh data level 3 is locked and level 0 is open, which gives one tile of each kind
    // without touching the save.
    Run("tap btnGo\nwait 0.3\ntap 3\nwait 0.5\n");
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "carselection");
    EXPECT_TRUE(Selection()->auButton->isPlaying());
    // Half a second after the tap the locked tile is back at its resting size, so the press leaves
    // no mark on it.
    EXPECT_EQ(ScaleOf(kTiles + "page0/3"), engine::Vector3(3, 2, 1));
    Run("tap 0\nwait-scene gameplay 5\n");
    EXPECT_EQ(menu::selectedLevel, 0);
    EXPECT_EQ(PrefKeys::selectedcar.Get(), 0);
}

TEST_F(CarSelectionTest, ThePagesTurnEachWayAndStayPutAtTheEnds) {
    Arrive("carselection");
    Run("tap btnGo\nwait 0.3\n");
    carselection* s = Selection();
    EXPECT_EQ(PageX(0, true), 0.0f);
    EXPECT_EQ(PageX(1, true), carselection::kPageOutX) << "the second page waits off to the right";
    // Try gives back the script's error as text instead of failing the test, and an empty text
    // means the step worked. Here the tap has to be refused because tile 10 is on the page that
    // waits outside.
    EXPECT_NE(Try("tap 10\n").find("off screen"), std::string::npos);

    Run("tap btnNext\nwait 0.9\n");
    // After a turn currPage is the page that was left and nextPage the one now shown, so going
    // from the first to the second gives 0 and 1, not 1 and 1.
    EXPECT_EQ(s->currPage, 0);
    EXPECT_EQ(s->nextPage, 1);
    EXPECT_NEAR(PageX(0, true), -carselection::kPageOutX, 1e-4f);
    EXPECT_NEAR(PageX(1, false), 0.0f, 1e-4f);
    Run("tap 10\nwait-frames 2\n");  // on screen now
    // Level 10 is still locked, so the tap takes it as the selected level but starts no drive, and
    // the page checks can go on.
    EXPECT_EQ(menu::selectedLevel, 10);

    Run("tap btnNext\nwait 0.9\n");
    EXPECT_EQ(s->currPage, 0) << "the last page changes nothing";
    EXPECT_EQ(s->nextPage, 1);
    EXPECT_NEAR(PageX(0, true), -carselection::kPageOutX, 1e-4f);
    EXPECT_NEAR(PageX(1, false), 0.0f, 1e-4f);

    Run("tap btnPrev\nwait 0.9\n");
    // The two swap roles on the way back: page 1 was left and page 0 is shown.
    EXPECT_EQ(s->currPage, 1);
    EXPECT_EQ(s->nextPage, 0);
    EXPECT_NEAR(PageX(1, true), carselection::kPageOutX, 1e-4f);
    EXPECT_NEAR(PageX(0, false), 0.0f, 1e-4f);
}

TEST_F(CarSelectionTest, PrevOnTheFirstPageSlidesItOutToTheRightAndStraightBack) {
    Arrive("carselection");
    Run("tap btnGo\nwait 0.3\ntap btnPrev\n");
    // The script ends right after the tap, and the test steps the frames itself to keep the
    // largest x the page reaches. The final position alone would look as if nothing had moved.
    float furthest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        furthest = std::max(furthest, PageX(0, true));
    }
    EXPECT_NEAR(furthest, carselection::kPageOutX, 1e-3f) << "out to the right";
    EXPECT_NEAR(PageX(0, false), 0.0f, 1e-4f) << "and back in the middle";
    // The page left and the page shown are the same one, 0. The last page behaves differently:
    // Next there changes neither number and slides nothing.
    EXPECT_EQ(Selection()->currPage, 0);
    EXPECT_EQ(Selection()->nextPage, 0);
}

TEST_F(CarSelectionTest, ThePopupsBackFlattensItAndTheScreenButtonsWorkAgain) {
    Arrive("carselection");
    // The full path is needed because the screen and its popup each have a btnBack.
    Run("tap btnGo\nwait 0.3\ntap popupLevels/content/btnBack\nwait 0.3\n");
    EXPECT_TRUE(Active("popupLevels")) << "it stays on, flattened";
    EXPECT_NEAR(ScaleOf("popupLevels").y, 0.0f, 1e-4f);
    EXPECT_TRUE(Live("btnGo"));
    EXPECT_NE(Try("tap 0\n"), "") << "no tile can be reached while it is flat";
    Run("tap btnNextcar\nwait 0.7\n");
    EXPECT_EQ(Selection()->counter, 1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "carselection");
}

TEST_F(CarSelectionTest, TheFailedLevelsListButtonOpensTheLevelsAtOnceForTheStoredVehicle) {
    PrefKeys::selectedcar.Set(1);
    menu::selectedType = 1;
    // Level 1 is cleared for vehicle 1 only. The same tile would read "locked" if the list were
    // opened for vehicle 0, so the face checked below proves which vehicle's levels are shown.
    CommonFunctions::changeGameDictionary(PrefKeys::LockKey(1, 1, 1), "2");
    Arrive("gameplay");
    Object("scriptObject")->GetComponent<gameplay>()->showLevelFailed();
    Run("wait 0.3\ntap btnLFLevels\nwait-scene carselection 5\nwait 0.3\n");
    EXPECT_TRUE(Active("popupLevels"));
    EXPECT_NEAR(ScaleOf("popupLevels").y, 2.2f, 1e-4f);
    // This static flag outlives the scene load and asks the next visit to open the list. The
    // screen has to clear it on arrival, or a later visit from the main menu would open the list
    // too.
    EXPECT_FALSE(carselection::isLevels);
    EXPECT_EQ(Selection()->counter, 1);
    EXPECT_EQ(Faces(1), "cleared") << "vehicle 1's levels";
    EXPECT_FALSE(Live("btnGo"));

    // A later visit from the main menu shows the vehicles.
    Run("tap popupLevels/content/btnBack\nwait 0.3\ntap btnBack\nwait-scene mainmenu 2\n" + std::string(kClosePromotion) +
        "tap btnPlay\nwait 0.3\ntap btnAdultMode\nwait-scene carselection 2\nwait 0.3\n");
    EXPECT_FALSE(Active("popupLevels"));
}

TEST_F(CarSelectionTest, ATileWhoseNameIsNoLevelIsLoggedAndNothingElseHappens) {
    Arrive("carselection");
    Run("tap btnGo\nwait 0.3\n");
    // A mark to compare with: a tap on a valid tile writes the selected level even when it is
    // locked, so a 6 that survives shows the name was refused before that.
    menu::selectedLevel = 6;
    const struct {
        const char* tile;
        const char* renamed;
    } cases[] = {{"2", "x2"}, {"3", "3b"}, {"4", "25"}, {"5", "-1"}};
    // The names fail in four ways: text before the number, text after it, a number past the last
    // level, 19, and one below zero. Each case takes a tile of its own because the new name stays
    // in the loaded scene.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renamed);
        Object(kTiles + "page0/" + c.tile)->SetName(c.renamed);
        engine::Log::ClearHistory();
        Run(std::string("tap ") + kTiles + "page0/" + c.renamed + "\nwait-frames 2\n");
        EXPECT_EQ(LogCount(std::string("level tile \"") + c.renamed + "\""), 1);
        EXPECT_EQ(menu::selectedLevel, 6);
        EXPECT_TRUE(panelAtLoad.empty()) << "no scene change";
    }
    Run("tap 0\nwait-scene gameplay 5\n");  // the screen goes on as before
}

TEST_F(CarSelectionTest, EachVehicleIsFirstSeenFromItsBestSideWithTheDoorBehindItShut) {
    Arrive("carselection");
    const ShowroomLayout layout = ShowroomLayout::Load(engine::AssetPath("showroom.json"));
    // The turntable's forward direction as degrees from +z towards +x. atan2 gives -180 to 180,
    // and adding 720 before the remainder brings that to 0 up to 360: -30 becomes 690 and then
    // 330.
    const auto yaw = [](int bay) {
        const engine::Vector3 f = Object("Turntable" + std::to_string(bay))->transform().rotation() * engine::Vector3(0, 0, 1);
        return std::fmod(std::atan2(f.x, f.z) * engine::Math::Rad2Deg + 720.0f, 360.0f);
    };
    // A door's local height is 0 when it is shut and grows as it rolls up.
    const auto doorUp = [](int bay) { return Object("Door" + std::to_string(bay))->transform().localPosition().y; };
    EXPECT_NEAR(yaw(0), layout.vehicleHeading, 2.0f) << "a three-quarter front view to begin with";
    Run("wait 5\n");  // the van turns on while the others turn out of sight
    for (int bay : {0, 1, 2}) EXPECT_FLOAT_EQ(doorUp(bay), 0.0f) << "shut: nothing behind shows";
    // The unseen truck has to be well away from its best heading here, or the check after the
    // camera moves couldn't show that its turn was started again.
    EXPECT_GT(std::fabs(yaw(1) - layout.vehicleHeading), 20.0f);

    Run("tap btnNextcar\nwait-frames 3\n");
    EXPECT_GT(doorUp(0), 1.0f) << "rolled up while the camera passes through";
    Run("wait 0.3\n");
    // The tolerance is wider than for the first vehicle because the truck has already been turning
    // again for part of the glide.
    EXPECT_NEAR(yaw(1), layout.vehicleHeading, 8.0f) << "the truck's turn starts again as it comes into view";
    Run("wait 1.2\n");
    EXPECT_FLOAT_EQ(doorUp(0), 0.0f);
    EXPECT_FLOAT_EQ(doorUp(1), 0.0f);
    // Every turntable is at least as wide as the vehicle it carries sweeps.
    for (int bay : {0, 1, 2}) {
        // The turntable has to cover the circle its vehicle sweeps, so half the plinth's width,
        // its radius, is compared with the farthest point of the vehicle from the axis.
        const engine::Bounds plinth = Object("Plinth" + std::to_string(bay))->GetComponent<engine::MeshRenderer>()->bounds();
        std::vector<engine::MeshRenderer*> parts;
        Object("Turntable" + std::to_string(bay))->GetComponentsInChildren<engine::MeshRenderer>(parts);
        const engine::Vector3 axis = Object("Turntable" + std::to_string(bay))->transform().position();
        float swept = 0.0f;
        for (const engine::MeshRenderer* p : parts)
            for (const engine::Vector3& v : p->drawnMesh()->vertices()) {
                // Taken in world space and measured on the ground plane only. A corner 3 along x
                // and 4 along z from the axis sweeps a radius of 5 whatever its height, and the
                // turntable's present angle makes no difference.
                const engine::Vector3 w = p->transform().TransformPoint(v) - axis;
                swept = std::max(swept, std::sqrt(w.x * w.x + w.z * w.z));
            }
        EXPECT_GE(0.5f * plinth.size().x, swept) << "bay " << bay;
    }
}

TEST_F(CarSelectionTest, ClearedTilesShowTheirStarsAndEachPageArrowShowsOnlyWhereItTurns) {
    menu::selectedType = 1;
    // Four levels are cleared but only the first three get a record below, so level 3 stands for
    // one cleared without a stored time or tier.
    for (int l = 0; l < 4; ++l) CommonFunctions::gameDictionary()[PrefKeys::LockKey(1, l, 0)] = "2";
    const int tiers[] = {0, 2, 4};  // full, between, a quarter
    for (int l = 0; l < 3; ++l) {
        // Mind the order of the arguments: the record keys take mode, vehicle, level, while
        // LockKey takes mode, level, vehicle.
        PlayerPrefs::SetInt(PrefKeys::RecordTimeKey(1, 0, l), 20000);
        PlayerPrefs::SetInt(PrefKeys::RecordTierKey(1, 0, l), tiers[l]);
    }
    Arrive("carselection");
    Run("tap btnGo\nwait 0.5\n");
    // Gives the number of the one star row that is on, 0 if none is, and -1 if more than one is:
    // with rows 1 and 2 both on, shown goes from 1 to -1 and stays there.
    const auto stars = [](int level) {
        int shown = 0;
        for (int n = 1; n <= 3; ++n)
            if (Selection()->levels[static_cast<std::size_t>(level)]->transform().Find("cleared/stars" + std::to_string(n))->gameObject().activeSelf())
                shown = shown ? -1 : n;
        return shown;
    };
    // Tier 0 earns three stars, tier 2 two and tier 4 one.
    EXPECT_EQ(stars(0), 3);
    EXPECT_EQ(stars(1), 2);
    EXPECT_EQ(stars(2), 1);
    EXPECT_EQ(stars(3), 0) << "cleared before records were kept: no row to guess";

    // An arrow with nowhere to turn is only made transparent and stays a target for taps, so its
    // visibility is read from the alpha of its material and not from its switch.
    const auto seen = [](const char* arrow) {
        return Object(kTiles + arrow + "/art")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color().a > 0.5f;
    };
    EXPECT_FALSE(seen("btnPrev"));
    EXPECT_TRUE(seen("btnNext"));
    Run("tap btnNext\nwait 1\n");
    EXPECT_TRUE(seen("btnPrev"));
    EXPECT_FALSE(seen("btnNext"));
    Run("tap btnNext\nwait 1\n");  // still a target: the last page stays
    EXPECT_EQ(Selection()->nextPage, 1);

    // Held down, an arrow shrinks round, though its button's press scale is uneven.
    Run("press btnPrev\nwait-frames 2\n");
    const engine::Vector3 s = Object(kTiles + "btnPrev/art")->transform().lossyScale();
    const engine::Vector3 button = Object(kTiles + "btnPrev")->transform().lossyScale();
    // At rest the button is 1.8 by 0.855, a ratio of about 2.1. A different ratio proves the press
    // has taken hold, without which the roundness check below would only test the arrow at rest.
    EXPECT_NE(button.x / button.y, 1.8f / 0.855f) << "pressed";
    const engine::Bounds art = Object(kTiles + "btnPrev/art")->GetComponent<engine::MeshRenderer>()->bounds();
    // World bounds include the button's uneven scale, so equal width and height mean the art makes
    // up for it.
    EXPECT_NEAR(art.size().x, art.size().y, 1e-3f) << s.x << " " << s.y;
    Run("release btnPrev\nwait 0.1\n");
}

TEST_F(CarSelectionTest, ABestTimeSitsInsideItsPlateClearOfTheRoundEnds) {
    // Art keeps its own aspect inside its quad, so the plate seen is the art's shape fitted in.
    const engine::FileBytes svg = engine::Assets::Read(engine::AssetPath("ui/plate_time.svg"), engine::FileLimits::kSvg);
    ASSERT_TRUE(svg) << svg.error;
    std::smatch m;
    // The plate's proportions are read from the art file itself, so the test follows the drawing
    // if its size changes. The pattern expects height to come straight after width.
    ASSERT_TRUE(std::regex_search(svg.bytes, m, std::regex(R"re(width="([0-9.]+)" height="([0-9.]+)")re")));
    const float aspect = std::stof(m[1].str()) / std::stof(m[2].str());

    menu::selectedType = 1;
    // In milliseconds: 1 min 18.39 s, 52.03 s, 59 min 59.99 s and exactly 10 min, so texts of
    // different lengths are tried.
    const int times[] = {78390, 52030, 3599990, 600000};  // a minute and more, under one, the longest, a round ten
    for (int l = 0; l < 4; ++l) {
        CommonFunctions::gameDictionary()[PrefKeys::LockKey(1, l, 0)] = "2";
        PlayerPrefs::SetInt(PrefKeys::RecordTimeKey(1, 0, l), times[l]);
        PlayerPrefs::SetInt(PrefKeys::RecordTierKey(1, 0, l), 0);
    }
    Arrive("carselection");
    Run("tap btnGo\nwait 0.5\n");
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(times[l]);
        engine::Transform& tile = Selection()->levels[static_cast<std::size_t>(l)]->transform();
        auto* best = tile.Find("record/best")->gameObject().GetComponent<engine::TextMesh>();
        ASSERT_NE(best, nullptr);
        ASSERT_FALSE(best->text.empty());
        const engine::Bounds text = best->bounds();
        const engine::Bounds quad = tile.Find("record/plate")->gameObject().GetComponent<engine::MeshRenderer>()->bounds();
        // The largest shape of the art's aspect that fits the quad. In a quad of 4 by 1 with
        // aspect 3 the plate is 3 by 1, and taking one height off for the two round ends leaves 2
        // for the text.
        const float w = std::min(quad.size().x, quad.size().y * aspect), h = std::min(quad.size().y, quad.size().x / aspect);
        // The plate's ends are half circles: the text keeps inside the straight part between them.
        EXPECT_LE(text.size().x, w - h) << best->text;
        EXPECT_NEAR(text.center.x, quad.center.x, 0.05f * w);
        EXPECT_LE(text.size().y, h);
    }
}

// The level popup says which mode its levels are for, on a chip of its own inside the panel's top
// row, clear of the title and the vehicle's badge, its word inside the chip's straight part, on
// every screen shape.
TEST_F(CarSelectionTest, TheLevelPopupNamesTheModeOnEveryScreenShape) {
    const std::pair<int, const char*> modes[] = {{1, "Adult"}, {0, "Kids"}};
    for (const int width : {960, 1280, 1560}) {
        // Set before arriving, so that the screen is built for this shape.
        engine::Screen::SetResolution(width, 720);
        for (const auto& [type, word] : modes) {
            SCOPED_TRACE(std::to_string(width) + " " + word);
            menu::selectedType = type;
            Arrive("carselection");
            Run("tap btnGo\nwait 0.5\n");
            // The chip may be absent, so the lookup is tested before its transform is taken; a
            // missing chip then fails the assertion below instead of crashing the run.
            engine::Transform* chip = Object(kTiles + "modeBadge") ? &Object(kTiles + "modeBadge")->transform() : nullptr;
            ASSERT_NE(chip, nullptr);
            const auto* name = chip->Find("modeName")->gameObject().GetComponent<engine::TextMesh>();
            EXPECT_EQ(name->text, word);
            EXPECT_EQ(name->face, engine::FontFace::Display);
            const engine::Bounds text = name->bounds();
            const engine::Bounds pill = chip->gameObject().GetComponent<engine::MeshRenderer>()->bounds();
            // Each round end takes half the chip's height, so the straight part is its width less
            // its height.
            EXPECT_LE(text.size().x, pill.size().x - pill.size().y) << "clear of the chip's round ends";
            EXPECT_LE(text.size().y, pill.size().y);
            EXPECT_NEAR(text.center.x, pill.center.x, 0.05f * pill.size().x);
            const engine::Bounds title = Object(kTiles + "title")->GetComponent<engine::TextMesh>()->bounds();
            const engine::Bounds badge = Object(kTiles + "vehicleBadge")->GetComponent<engine::MeshRenderer>()->bounds();
            const engine::Bounds panel = Object(kTiles + "panel")->GetComponent<engine::MeshRenderer>()->bounds();
            // From left to right the row reads title, chip, vehicle badge. Strict comparisons mean
            // that they may not even touch.
            EXPECT_LT(title.max().x, pill.min().x);
            EXPECT_LT(pill.max().x, badge.min().x);
            EXPECT_GT(pill.min().y, panel.min().y);
            EXPECT_LT(pill.max().y, panel.max().y);
            // The whole chip on the screen.
            engine::Rect onScreen;
            // The bounds above are in world units and say nothing about the screen's edges, so the
            // chip is also measured in pixels. The narrowest shape, 960 wide, leaves the least
            // room at the sides.
            ASSERT_TRUE(CoveredStrip::ScreenRect(chip->gameObject(), onScreen));
            EXPECT_GE(onScreen.xMin(), 0.0f);
            EXPECT_LE(onScreen.xMax(), static_cast<float>(width));
        }
    }
}
