// The splash and the main menu, played through the scripted feed: arrival, sound, the game-mode
// popup, the loading guard, the back key, the sign-in and the leaderboards, the store and privacy links.
#include "tests/scenes/MenuFixture.h"

#include "engine/core/Application.h"
#include "engine/services/LocalGameServices.h"
#include "engine/tween/TweenAlpha.h"
#include "game/BuildConfig.h"
#include "game/LeaderboardOverlay.h"
#include "engine/render/SvgTexture.h"
#include "scenes/UiKit.h"

#include <fstream>

using namespace courier;
using engine::PlayerPrefs;

namespace {

// A game-services service whose sign-in always fails.
class FailingServices : public engine::GameServices {
public:
    // The callback is captured by value, so the lambda still holds it if Answer runs it after this
    // call has returned. The player handed over with the failure is an empty one.
    void Authenticate(SignInDone done) override {
        Answer([done] { done(false, engine::LocalPlayer{}); });
    }
    void ReportScore(std::int64_t, std::string_view, ReportDone done) override {
        Answer([done] { done(false); });
    }
    // A failed load answers with an empty score list, so a caller has to look at the flag to tell
    // it from a board without scores.
    void LoadTopScores(std::string_view, int, ScoresDone done) override {
        Answer([done] { done(false, {}); });
    }
    void ShowLeaderboardUI() override {}
};

// Returns only the first entry that contains the text, or an empty string when none does, so
// callers check with empty(). An entry may itself span several lines.
std::string Lines(const std::vector<std::string>& log, std::string_view text) {
    for (const auto& line : log)
        if (line.find(text) != std::string::npos) return line;
    return {};
}

}  // namespace

TEST_F(MenuTest, TheFirstArrivalWritesTheDefaultsAndSoundsOn) {
    Arrive("menu");
    EXPECT_EQ(PrefKeys::GameControl.Get(), 0);
    EXPECT_EQ(PrefKeys::GameSound.Get(), 1);
    int locks = 0;
    // Two types of 20 levels with 3 locks each make the 120 keys counted below. For each type the
    // three locks of level 0 start as "1" and the other 57 as "0".
    for (int t = 0; t < 2; ++t)
        for (int l = 0; l < 20; ++l)
            for (int z = 0; z < 3; ++z) {
                const std::string key = PrefKeys::LockKey(t, l, z);
                ASSERT_TRUE(PlayerPrefs::HasKey(key)) << key;
                EXPECT_EQ(PlayerPrefs::GetString(key), l == 0 ? "1" : "0") << key;
                ++locks;
            }
    EXPECT_EQ(locks, 120);
    // Unlike the settings above, the chosen car gets no stored default on arrival, so later code
    // can still tell that nothing was picked.
    EXPECT_FALSE(PrefKeys::selectedcar.Has());
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(FaceOf("btnSound"), Menu()->soundOn.get());
    EXPECT_TRUE(Menu()->blnSound);
    EXPECT_FALSE(Menu()->isLoading);
}

TEST_F(MenuTest, BothNamesAreTheSameMenuAndEachArrivalSignsInAgainWithTheSamePlayer) {
    std::vector<std::string> ids;
    for (const char* scene : {"menu", "mainmenu"}) {
        SCOPED_TRACE(scene);
        // Lines returns the first match, so without this the second pass would read the sign-in
        // logged by the first.
        engine::Log::ClearHistory();
        // These three are set before the arrival so that the checks after it prove the menu itself
        // undoes a pause.
        engine::Time::SetTimeScale(0.0f);  // a paused level left behind
        gameplay::isGameStopped = true;
        controls::isPaused = true;
        Arrive(scene);
        ASSERT_NE(Menu(), nullptr);
        EXPECT_TRUE(Active("btnPlay") && Active("btnpravicy") && Active("btnRate"));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(gameplay::isGameStopped);
        EXPECT_FALSE(controls::isPaused);
        Frames(2);  // the answer comes on a later frame
        const auto& log = engine::Log::History();
        EXPECT_FALSE(Lines(log, "Authentication successful").empty());
        const std::string player = Lines(log, "Username: ");
        ASSERT_FALSE(player.empty());
        // The player is logged as one entry with line breaks. In "Username: ann\nUser ID:
        // 7\nIsUnderage: False" the label takes 10 characters and at is 13, so the name is 13 - 0
        // - 10 = 3 characters long and ids receives "\nUser ID: 7".
        const auto at = player.find("\nUser ID: ");
        ASSERT_NE(at, std::string::npos) << player;
        const auto end = player.find("\nIsUnderage: False");
        ASSERT_NE(end, std::string::npos) << player;
        ids.push_back(player.substr(at, end - at));
        EXPECT_NE(player.substr(player.find("Username: ") + 10, at - player.find("Username: ") - 10), "") << "the OS user";
    }
    // Both elements exist here, because a failed ASSERT in the loop leaves the test before this
    // line.
    EXPECT_EQ(ids[0], ids[1]) << "one player per save folder";
}

TEST_F(MenuTest, AFailedSignInIsLoggedAndTheMenuWorksTheSame) {
    // The service has to be swapped before the arrival, since arriving is what starts the sign-in.
    engine::GameServices::Use(std::make_unique<FailingServices>());
    Arrive("menu");
    // The promotion comes up on the first arrival, so it is closed before any main button is
    // tapped.
    Run(std::string(kClosePromotion) + "expect-log Authentication failed\ntap btnPlay\nwait 0.3\n");
    EXPECT_EQ(LogCount("Authentication successful"), 0);
    EXPECT_TRUE(Active("popupGameMode"));
}

TEST_F(MenuTest, StoredSilenceStartsMutedAndTheSoundButtonToggles) {
    // Stored before the arrival, because the menu takes its starting volume and button face from
    // this setting. From then on volume, setting and face must change together on each tap.
    PrefKeys::GameSound.Set(0);
    Arrive("menu");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(FaceOf("btnSound"), Menu()->soundOff.get());
    Run(std::string(kClosePromotion) + "tap btnSound\nwait 0.1\n");
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(PrefKeys::GameSound.Get(), 1);
    EXPECT_EQ(FaceOf("btnSound"), Menu()->soundOn.get());
    Run("tap btnSound\nwait 0.1\n");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(PrefKeys::GameSound.Get(), 0);
    EXPECT_EQ(FaceOf("btnSound"), Menu()->soundOff.get());
}

TEST_F(MenuTest, EachModeSetsItsTypeAndModeShowsTheLoadingPanelAndLoadsTheSelection) {
    const struct {
        const char* button;
        int type;
        GameMode mode;
    } cases[] = {{"btnAdultMode", 1, GameMode::Adult}, {"btnKidsMode", 0, GameMode::Kids}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Makes the second pass a first arrival again, so there is a promotion for kClosePromotion
        // to close and no choice left over from the pass before.
        ResetSharedState();
        menu::selectedType = 7;  // neither mode, so the choice shows
        Arrive("menu");
        Run(std::string(kClosePromotion) + "tap btnPlay\nwait 0.3\n");
        EXPECT_TRUE(Active("popupGameMode"));
        EXPECT_NEAR(ScaleOf("popupGameMode").y, 1.0f, 1e-4f);
        EXPECT_FALSE(Live("btnPlay")) << "the main buttons go inert under the popup";
        // No wait follows the tap: the checks below must run while the loading panel is still
        // growing and the old scene is still active.
        Run(std::string("tap ") + c.button + "\n");
        EXPECT_EQ(menu::selectedType, c.type);
        EXPECT_EQ(menu::gameMode, c.mode);
        EXPECT_TRUE(Menu()->isLoading);
        EXPECT_TRUE(Active("popupLoading")) << "the loading panel grows in first";
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "menu");
        // Emptied just before the wait so that only the coming load counts. Exactly one true entry
        // is expected, so a second load would fail the comparison as surely as a hidden panel.
        panelAtLoad.clear();
        Run("wait-scene carselection 2\n");
        EXPECT_EQ(panelAtLoad, std::vector<bool>{true});
    }
}

TEST_F(MenuTest, OnceAModeIsChosenTheMainButtonsDoNothing) {
    Arrive("menu");
    Run(std::string(kClosePromotion) + "tap btnPlay\nwait 0.3\ntap btnKidsMode\n");
    ASSERT_TRUE(Menu()->isLoading);
    // Straight to the handler too: a release that did reach a main button is ignored.
    engine::GameObject* sound = Object("btnSound");
    const engine::Vector3 scale = sound->transform().localScale();
    // A touch built by hand and aimed at the sound button's collider. A scripted tap would be
    // stopped earlier by the inert button and would not show that processButtonsUp itself checks
    // isLoading.
    ObserverTouch touch(0, nullptr);
    touch.TouchCollider = sound->GetComponent<ObserverCollider>();
    Menu()->processButtonsUp(touch);
    Frames(1);
    EXPECT_EQ(PrefKeys::GameSound.Get(), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(sound->transform().localScale(), scale) << "not even scaled";
    // The ignored release must not have disturbed the load that was already under way.
    Run("wait-scene carselection 2\n");
}

TEST_F(MenuTest, ModeBackClosesThePopupAndMakesTheMainButtonsLiveAgainWithoutAChoice) {
    Arrive("menu");
    Run(std::string(kClosePromotion) + "tap btnPlay\nwait 0.3\ntap btnModeBack\nwait 0.3\n");
    EXPECT_FALSE(Active("popupGameMode")) << "switched off once it has closed";
    EXPECT_TRUE(Live("btnPlay"));
    // Neither mode button leaves this pair: btnAdultMode sets 1 with Adult and btnKidsMode sets 0
    // with Kids. Finding 0 with Adult therefore shows that no choice was made.
    EXPECT_EQ(menu::selectedType, 0);
    EXPECT_EQ(menu::gameMode, GameMode::Adult);
    EXPECT_FALSE(Menu()->isLoading);
    Run("tap btnSound\nwait 0.1\n");
    EXPECT_EQ(PrefKeys::GameSound.Get(), 0) << "a main button works again";
}

TEST_F(MenuTest, ButtonsScaleOnPressAndReleaseAndThePrivacyLinkDoesNot) {
    Arrive("menu");
    // Built after the arrival because the privacy row reads its scale from the live object. Using
    // that resting scale for both columns means any change on press or release fails.
    const struct {
        const char* name;
        engine::Vector3 pressed, released;
    } cases[] = {
        {"btnPlay", {4, 1.25f, 1}, {4.27f, 1.55f, 1}},
        {"btnLeaderboard", {1.5f, 1.5f, 1}, {1.86f, 1.86f, 1}},
        {"btnRate", {1.5f, 1.5f, 1}, {1.86f, 1.86f, 1}},
        {"btnpravicy", ScaleOf("btnpravicy"), ScaleOf("btnpravicy")},
    };
    Run(kClosePromotion);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two frames let the touch be handled and the zero-second feedback tween apply its scale
        // before it is read.
        Run(std::string("press ") + c.name + "\nwait-frames 2\n");
        EXPECT_EQ(ScaleOf(c.name), c.pressed);
        Run(std::string("release ") + c.name + "\nwait-frames 2\n");
        EXPECT_EQ(ScaleOf(c.name), c.released);
        // Press and release add up to a real tap, so btnPlay and btnLeaderboard open their popups.
        // Left open, these would make the main buttons inert and the next row's press would not
        // register.
        if (Active("popupGameMode")) Run("tap btnModeBack\nwait 0.3\n");
        if (Active("popupLeaderboard")) Run("tap btnCloseLeaderboard\nwait 0.3\n");
    }
}

TEST_F(MenuTest, RateAndPrivacyOpenTheConfiguredAddressesAndMoreGamesAsksForAnAd) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    Arrive("menu");
    Run(std::string(kClosePromotion) + "tap btnRate\nwait 0.1\ntap btnpravicy\nwait 0.1\n");
    // Addresses are collected in the order they were opened, so the store page of the first tap
    // comes before the privacy policy.
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(BuildConfig::storePageUrl),
                                                std::string(BuildConfig::privacyPolicyUrl)}));
    // With the history emptied, the expected line can only come from the tap on btnMoreGames and
    // not from the arrival.
    engine::Log::ClearHistory();
    Run("tap btnMoreGames\nwait 0.1\nexpect-log \"Ads Counter = 0\"\n");
}

TEST_F(MenuTest, TheBackKeyQuitsFromTheMainMenuOnly) {
    const char* scenes[] = {"splash", "carselection", "gameplay", "menu"};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        // A quit request outlasts a scene change, so each pass starts without one.
        engine::Application::ResetQuit();
        Arrive(scene);
        // The 0.2 seconds stay well inside the splash's three, so the key is tried on the splash
        // itself. Releasing it and running a frame keeps it from being held into the next scene.
        Run("key-down escape\nwait 0.2\nkey-up escape\nwait-frames 1\n");
        EXPECT_EQ(engine::Application::quitRequested(), std::string(scene) == "menu");
    }
}

TEST_F(MenuTest, TheLeaderboardsListBothTotalsBestFirstAndCloseByButtonOrBackKey) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);  // where scores are reported
    auto& services = engine::GameServices::Get();
    // Reported out of order on purpose: 4200, 9100, 700 must be listed as 9100, 4200, 700.
    for (int score : {4200, 9100, 700}) services.ReportScore(score, CommonFunctions::LBadultId, nullptr);
    services.ReportScore(1500, CommonFunctions::LBkidsId, nullptr);
    Arrive("menu");
    Run(std::string(kClosePromotion) + "tap btnLeaderboard\nwait 0.3\n");
    ASSERT_TRUE(Active("popupLeaderboard"));
    EXPECT_FALSE(Live("btnPlay")) << "the menu beneath is inert";
    // A missing label reads as "(none)", so the comparison fails with a readable value instead of
    // following a null pointer.
    const auto text = [](const char* name) {
        engine::GameObject* go = Object(std::string("leaderboard/popupLeaderboard/") + name);
        return go ? go->GetComponent<engine::TextMesh>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("scores0"), "9100\n4200\n700");
    // What follows the rank is the player's name, which differs between machines, so only the
    // first three characters are compared.
    EXPECT_EQ(text("names0").substr(0, 3), "1. ");
    EXPECT_EQ(text("scores1"), "1500");
    Run("tap btnCloseLeaderboard\nwait 0.3\n");
    EXPECT_FALSE(Active("popupLeaderboard"));
    EXPECT_TRUE(Live("btnPlay"));

    // The back key closes it without quitting; held on, it quits only once pressed again.
    Run("tap btnLeaderboard\nwait 0.3\nkey-down escape\nwait 0.3\n");
    EXPECT_FALSE(Active("popupLeaderboard"));
    EXPECT_FALSE(engine::Application::quitRequested());
    Run("key-up escape\nwait-frames 2\nkey-down escape\nwait-frames 2\n");
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MenuTest, OffAndroidTheLeaderboardsShowTheSavedTotalsAndSaySo) {
    // The service holds 9100 and the saved total is 2350, so the number on the board tells which
    // of the two sources it was read from.
    engine::GameServices::Get().ReportScore(9100, CommonFunctions::LBadultId, nullptr);  // not this platform's
    engine::PlayerPrefs::SetInt("totalscore_adult", 2350);
    const auto text = [](const char* name) {
        engine::GameObject* go = Object(std::string("leaderboard/popupLeaderboard/") + name);
        return go ? go->GetComponent<engine::TextMesh>()->text : std::string("(none)");
    };
    for (engine::RuntimePlatform platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        const bool android = platform == engine::RuntimePlatform::Android;
        SCOPED_TRACE(android ? "android" : "linux");
        engine::Application::SetPlatform(platform);
        Arrive("menu");
        Run("wait 0.4\n");
        // The promotion shows on the first arrival but not on the second, and there is no reset
        // between the passes, so it is closed only when it is there.
        if (Active("AdsPanel")) Run(kClosePromotion);
        Run("tap btnLeaderboard\nwait 0.3\n");
        ASSERT_TRUE(Active("popupLeaderboard"));
        EXPECT_EQ(text("scores0"), android ? "9100" : "2350");
        EXPECT_EQ(text("names1"), "No deliveries yet") << "nothing cleared in Kids";
        const std::string note = text("note");
        // The note is expected to be empty on Android and to hold text on Linux, where the saved
        // totals are shown instead of the service's scores.
        EXPECT_EQ(note.empty(), android);
        EXPECT_EQ(note.find('\n'), std::string::npos) << "one line";
    }
}

TEST_F(MenuTest, ACorruptOrUnwritableServicesStoreLeavesTheMenuWorking) {
    for (bool corrupt : {true, false}) {
        SCOPED_TRACE(corrupt ? "corrupt file" : "folder that can't be written");
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("courier-menu-services-" + std::to_string(corrupt));
        // Clears what an interrupted earlier run may have left under the same name. The names end
        // in 1 for the corrupt file and 0 for the blocked folder.
        std::filesystem::remove_all(dir);
        if (corrupt) {
            std::filesystem::create_directories(dir);
            std::ofstream(dir / engine::LocalGameServices::kFileName) << "not a database at all";
        } else {
            // A regular file with the folder's name makes it impossible to create the folder. The
            // temporary stream closes at the end of the statement, so the file is complete before
            // Open looks at it.
            std::ofstream(dir.string()) << "a file where the folder should be";
        }
        engine::Log::ClearHistory();
        engine::GameServices::Open(dir.string());
        EXPECT_EQ(LogCount("game services: "), 1) << "one line says what happened";
        Arrive("menu");
        Run(std::string(kClosePromotion) +
            "expect-log Authentication successful\ntap btnLeaderboard\nwait 0.3\ntap btnCloseLeaderboard\nwait 0.3\n"
            "tap btnPlay\nwait 0.3\n");
        EXPECT_TRUE(Active("popupGameMode"));
        // The store is closed before its folder is deleted, so nothing still has the file open.
        engine::GameServices::Close();
        std::filesystem::remove_all(dir);
        ResetSharedState();
    }
}

TEST_F(MenuTest, ThePromotionTakesOnlyTheTouchesOnItsCard) {
    Arrive("menu");
    // The promotion is deliberately left open here, as the point is that a touch beside its card
    // still reaches the button there.
    Run("wait 0.4\ntap btnpravicy\nwait 0.1\n");  // beside the card, in the corner
    EXPECT_EQ(opened, std::vector<std::string>{std::string(BuildConfig::privacyPolicyUrl)});
    EXPECT_TRUE(Active("AdsPanel"));
    Run("tap btnAds\nwait 0.5\n");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), std::string(BuildConfig::promotedGameLinks[0]));
    EXPECT_FALSE(Active("AdsPanel"));
}

TEST_F(MenuTest, EveryArrivalCuesThePromotionWhichShowsOnTheFirstAndFifth) {
    std::vector<int> shown;
    for (int arrival = 1; arrival <= 5; ++arrival) {
        Arrive("mainmenu");
        // The panel is never closed in this loop; each arrival loads the scene anew, so a panel
        // found here belongs to that arrival. Arrivals 2 to 4 must show none.
        if (Active("AdsPanel")) shown.push_back(arrival);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 5}));
}

TEST_F(MenuTest, TheSplashFadesItsPictureInOverThreeSecondsInLandscapeThenLoadsTheMenu) {
    // Both are switched on first, so finding them off afterwards proves that the splash did it.
    engine::Screen::SetAutorotateToPortrait(true);
    engine::Screen::SetAutorotateToPortraitUpsideDown(true);
    Arrive("splash");
    EXPECT_FALSE(engine::Screen::autorotateToPortrait());
    EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown());
    // -1 lies outside the range of an alpha, so a value that was not filled in cannot pass for a
    // real one.
    float alpha = -1, title = -1;
    Seconds(1.5f);
    ASSERT_TRUE(engine::TweenAlpha::Read(*Object("splash"), alpha));
    ASSERT_TRUE(engine::TweenAlpha::Read(*Object("title"), title));
    // Halfway through the three seconds the alpha is 1.5 / 3 = 0.5. The tolerance of 0.03 allows
    // 0.09 seconds, about five frames at 60 a second.
    EXPECT_NEAR(alpha, 0.5f, 0.03f);
    EXPECT_NEAR(title, alpha, 0.03f) << "the title fades with it";
    Run("wait-scene menu 2\n");
    EXPECT_NEAR(engine::Time::time(), 3.0f, 0.1f);
}

TEST_F(MenuTest, TheSplashDrawsTheMenusArtAheadSoItsFirstArrivalDrawsNone) {
    // Art cached by earlier tests would hide what the splash draws itself, so both caches start
    // empty.
    UiKit::ClearCache();
    engine::SvgTexture::ClearCache();
    Arrive("splash");
    // At 2.5 seconds the splash is still showing, so the count taken next holds only what was
    // drawn before the menu arrived.
    Seconds(2.5f);
    const int drawn = engine::SvgTexture::cachedCount();
    EXPECT_GT(drawn, 20) << "the splash's own and the menu's";
    Run("wait-scene menu 2\nwait-frames 2\n");
    // Any menu picture the splash had not prepared would be added to the cache on arrival and
    // raise this count.
    EXPECT_EQ(engine::SvgTexture::cachedCount(), drawn);
}

// One style of way out across the popups and screens: a round close cross where a popup closes
// (the mode popup, the leaderboards), a round back arrow of the same kind where the player goes back
// a step (the level popup, the selection screen), each drawn round at rest.
TEST_F(MenuTest, ThePopupsCloseWithOneCrossAndGoBackWithOneArrow) {
    // Names the art by its material, taken from the object or, if it has no renderer, from a
    // child. The two fallback texts tell an absent button from one without a picture.
    const auto art = [](const std::string& path) -> std::string {
        engine::GameObject* go = Object(path);
        if (!go) return "missing";
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (!r) r = go->GetComponentInChildren<engine::MeshRenderer>();
        return r && r->sharedMaterial() ? r->sharedMaterial()->name : "no art";
    };
    // Checks that the rectangle on screen is square to within one unit and returns its width, so
    // that buttons of different popups can be compared in size.
    const auto round = [](const std::string& path) {
        engine::Rect r;
        std::string why;
        EXPECT_TRUE(engine::ObjectCommands::ScreenRect(path, r, why)) << why;
        EXPECT_NEAR(r.width, r.height, 1.0f) << path;
        return r.width;
    };
    Arrive("mainmenu");
    Run(std::string(kClosePromotion) + "tap btnPlay\nwait 0.4\n");
    EXPECT_EQ(art("popupGameMode/btnModeBack"), "btn_close");
    // Kept as the reference size for the other popup buttons. The waits before each measurement
    // matter, since a popup still growing would give a smaller width.
    const float cross = round("popupGameMode/btnModeBack");
    Run("tap btnModeBack\nwait 0.4\ntap btnLeaderboard\nwait-object popupLeaderboard\nwait 0.4\n");
    EXPECT_EQ(art("leaderboard/popupLeaderboard/btnCloseLeaderboard"), "btn_close");
    EXPECT_NEAR(round("leaderboard/popupLeaderboard/btnCloseLeaderboard"), cross, 1.0f);

    Arrive("carselection");
    EXPECT_EQ(art("carselectionUI/btnBack"), "btn_back");
    // Only the shape is checked here; the width is dropped, so this arrow may differ in size from
    // the popups' buttons.
    round("carselectionUI/btnBack");
    Run("tap btnGo\nwait 0.5\n");
    EXPECT_EQ(art("popupLevels/content/btnBack"), "btn_back");
    EXPECT_NEAR(round("popupLevels/content/btnBack"), cross, 1.0f);
}
