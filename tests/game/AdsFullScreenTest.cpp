// The full-screen rule: which network shows, what is requested again and how the lead alternates;
// the muting around AdNetA's interstitials; the set-up on and off Android.
#include "tests/game/AdsGameFixture.h"

using courier::CommonFunctions;

// Drives the game's full-screen ad rule against simulated networks and reads the outcome from the
// ad overlay, AdsCounter, the volume and the log. Fill has to come before MenuArrival, which
// initialises the networks and waits for their loads; requests follow after that. OnScreen runs
// one frame before it looks, and CloseAd taps the open ad away so that another can show. With the
// counter at 0 AdNetA leads, then AdNetC, then AdNetB; at 1, and at 7 too, AdNetB leads, then
// AdNetA, then AdNetC.
TEST_F(AdsGameTest, EachRequestShowsAtMostOneAdInTheLeadingNetworksOrder) {
    struct Case {
        const char* name;
        int counter;  // AdsCounter before the request
        bool a, b, c;  // which networks fill
        const char* shown;
        int newRequests;  // fresh AdNetA interstitials asked for
        int cCaches;      // AdNetC cache calls made by the request
    };
    const Case cases[] = {
        {"A leads, all ready", 0, true, true, true, "AdNetA", 0, 0},
        {"A leads, C before B", 0, false, true, true, "AdNetC", 1, 0},
        {"A leads, only B", 0, false, true, false, "AdNetB", 1, 1},
        {"A leads, none", 0, false, false, false, "none", 1, 0},
        {"B leads, all ready", 1, true, true, true, "AdNetB", 0, 0},
        {"B leads, A before C", 1, true, false, true, "AdNetA", 0, 0},
        {"B leads, only C", 1, false, false, true, "AdNetC", 1, 0},
        {"B leads, none", 1, false, false, false, "none", 1, 0},
        {"any other counter lets B lead", 7, false, true, true, "AdNetB", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A case leaves its ad open, so the networks and the game's ad statics are both renewed;
        // otherwise the next case would start with an ad on screen and old loads.
        engine::Ads::Reset();
        engine::Ads::Install();
        CommonFunctions::ResetAdStatics();
        Fill(k.a, k.b, k.c);
        MenuArrival();
        // Counted after the arrival, which makes requests of its own. The log is cleared at the
        // same point, so both figures cover the one request below.
        const int caches = AdNetC().cacheCount();
        engine::Log::ClearHistory();
        CommonFunctions::AdsCounter = k.counter;

        CommonFunctions::ShowFullScreenAds();
        EXPECT_EQ(OnScreen(), k.shown);
        // The lead changes whether or not an ad was shown: 0 becomes 1, while 1 and 7 both become
        // 0.
        EXPECT_EQ(CommonFunctions::AdsCounter, k.counter == 0 ? 1 : 0);
        // A new interstitial is asked for only when AdNetA's turn came and it had nothing. With
        // the counter at 7 it has none either, but AdNetB shows first and no request is made.
        EXPECT_EQ(LogCount("Load Full Screen Ads"), k.newRequests);
        // Just one case expects a cache call: AdNetA leads, both it and AdNetC are empty, and
        // AdNetB shows.
        EXPECT_EQ(AdNetC().cacheCount() - caches, k.cCaches);
        EXPECT_EQ(LogCount("Ads Counter = " + std::to_string(k.counter)), 1);
        // AdNetB's readiness is logged once per request, even when another network's ad is shown.
        EXPECT_EQ(LogCount("AdNetB Full Screen Ads Ready = "), 1);
        EXPECT_EQ(LogCount(std::string("AdNetB Full Screen Ads Ready = ") + (k.b ? "True" : "False")), 1);
        // AdNetC's readiness is logged only when AdNetA leads and has nothing.
        EXPECT_EQ(LogCount("AdNetC Ready = "), k.counter == 0 && !k.a ? 1 : 0);
    }
}

TEST_F(AdsGameTest, SuccessiveRequestsWithEveryNetworkReadyAlternateAThenBThenA) {
    Fill(true, true, true);
    MenuArrival();
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        CommonFunctions::ShowFullScreenAds();
        shown.push_back(OnScreen());
        CloseAd();
        Seconds(kLoad + 0.1f);  // the next AdNetA interstitial, or AdNetB's next video, arrives
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"AdNetA", "AdNetB", "AdNetA"}));
    // Each AdNetA close asked for a fresh interstitial.
    EXPECT_EQ(LogCount("HandleOnAdClosed full screen "), 2);
    // One load from the arrival and one after each of the two AdNetA closes.
    EXPECT_EQ(LogCount("Load Full Screen Ads"), 3);
}

TEST_F(AdsGameTest, AnAdNetAInterstitialMutesTheGameUntilClosedThenTheSoundSettingRules) {
    struct Case {
        int gameSound;
        float volumeAfter;
    };
    // With sound on, the volume goes from 1 to 0 and back to 1. With sound off it must stay 0
    // after the close, which a close that simply restored full volume would fail.
    for (const Case& k : {Case{1, 1.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(k.gameSound);
        engine::Ads::Reset();
        engine::Ads::Install();
        CommonFunctions::ResetAdStatics();
        engine::PlayerPrefs::SetInt("GameSound", k.gameSound);
        // Set by hand to agree with the stored setting, so each case begins at the volume that
        // setting stands for.
        engine::AudioListener::SetVolume(static_cast<float>(k.gameSound));
        Fill(true, true, true);
        MenuArrival();
        CommonFunctions::ShowFullScreenAds();
        ASSERT_EQ(OnScreen(), "AdNetA");
        EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
        CloseAd();
        EXPECT_EQ(engine::AudioListener::volume(), k.volumeAfter);
    }
}

TEST_F(AdsGameTest, AdNetBAndAdNetCAdsLeaveTheVolumeAlone) {
    engine::PlayerPrefs::SetInt("GameSound", 1);
    Fill(false, true, true);
    MenuArrival();
    // Lets AdNetB lead the first request. That request puts the counter back to 0, so the second
    // one starts with AdNetA without being set again.
    CommonFunctions::AdsCounter = 1;
    CommonFunctions::ShowFullScreenAds();  // AdNetB
    ASSERT_EQ(OnScreen(), "AdNetB");
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    CloseAd();
    CommonFunctions::ShowFullScreenAds();  // AdNetA leads, has nothing: AdNetC
    ASSERT_EQ(OnScreen(), "AdNetC");
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(AdsGameTest, OffAndroidOnlyInitAdsFirstLineRunsAndNoRequestShowsAnything) {
    // The fixture has chosen Android, so this has to come before the arrival, where the platform
    // decides how much is set up.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    Fill(true, true, true);
    MenuArrival();
    EXPECT_TRUE(engine::Log::Contains("Init Ads"));
    EXPECT_EQ(CommonFunctions::bannerView, nullptr);
    EXPECT_EQ(CommonFunctions::interstitial, nullptr);
    EXPECT_EQ(LogCount("show banner ads"), 0);
    CommonFunctions::ShowFullScreenAds();
    EXPECT_EQ(OnScreen(), "none");
    // On Android each request flips the counter, even one that shows nothing; here it stays at 0
    // and no counter line is logged, so the request ends before that step.
    EXPECT_EQ(CommonFunctions::AdsCounter, 0);
    EXPECT_EQ(LogCount("Ads Counter"), 0);
    // The menu's two initialisations still reach the SDKs on every platform, with the build's ids.
    EXPECT_TRUE(engine::Ads::adNetB().isInitialized());
    auto& b = dynamic_cast<engine::SimulatedAdNetB&>(engine::Ads::adNetB());
    EXPECT_EQ(b.gameId(), std::string(courier::BuildConfig::adNetBGameId));
    EXPECT_FALSE(b.testMode());
    EXPECT_EQ(dynamic_cast<engine::SimulatedAdNetA&>(engine::Ads::adNetA()).appId(), std::string(courier::BuildConfig::adNetAAppId));
}

TEST_F(AdsGameTest, InitAdsSetsUpTheBannerInterstitialRewardedVideoAndAdNetC) {
    Fill(true, true, true);
    MenuArrival();
    // Stops the test on a null banner, which the next line would dereference.
    ASSERT_NE(CommonFunctions::bannerView, nullptr);
    EXPECT_TRUE(CommonFunctions::bannerView->isVisible());
    EXPECT_TRUE(CommonFunctions::isReadyAdNetA_FullScreenAds());
    EXPECT_TRUE(CommonFunctions::isReadyAdNetA_RewardAds());
    EXPECT_TRUE(engine::Ads::adNetC().HasInterstitial(engine::AdNetC::DefaultLocation));
    const char* lines[] = {"Init Ads", "show banner ads", "Load Full Screen Ads", "Load Reward Video Ads",
                           "OnLoaded banner", "OnLoaded full screen ", "HandleRewardBasedVideoLoaded"};
    for (const char* line : lines) EXPECT_EQ(LogCount(line), 1) << line;

    // Back at the menu: a new banner and interstitial, the rewarded handlers still once each.
    const auto firstBanner = CommonFunctions::bannerView;
    MenuArrival();
    EXPECT_NE(CommonFunctions::bannerView, firstBanner);
    // Were the second arrival to add its handlers on top of the first ones, each event would run
    // them twice.
    EXPECT_EQ(CommonFunctions::rewardBasedVideo->OnAdLoaded.count(), 1u);
    EXPECT_EQ(CommonFunctions::rewardBasedVideo->OnAdRewarded.count(), 1u);
}

TEST_F(AdsGameTest, FailedLoadsAreLoggedAndNotRetried) {
    Fill(false, false, false);
    MenuArrival();
    for (const char* line : {"OnAdFailedToLoad banner ", "OnAdFailedToLoad full screen ", "HandleRewardBasedVideoFailedToLoad"})
        EXPECT_EQ(LogCount(line), 1) << line;
    // Eight times the load time of 0.25 s, long enough for a retry to appear. The one load line is
    // the arrival's own.
    Seconds(2.0f);
    EXPECT_EQ(LogCount("Load Full Screen Ads"), 1);
    // The banner object exists even though its load failed; it just isn't visible.
    EXPECT_EQ(CommonFunctions::bannerView->isVisible(), false);
}

TEST_F(AdsGameTest, TheRewardedVideoHandlersLogMuteAndReloadThoughTheGameNeverShowsOne) {
    engine::PlayerPrefs::SetInt("GameSound", 1);
    Fill(true, true, true);
    MenuArrival();
    // Leaves out the arrival's lines, so the list compared below starts with the opening of the
    // video.
    engine::Log::ClearHistory();
    CommonFunctions::rewardBasedVideo->Show();
    ASSERT_EQ(OnScreen(), "AdNetA");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    CloseAd();
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    const auto& h = engine::Log::History();
    std::vector<std::string> game;
    // A search from position 0 that returns 0 is a prefix test. The space in the first prefix
    // matters: a line beginning with "AdNetB" is kept.
    for (const std::string& line : h)
        if (line.rfind("Ad ", 0) != 0 && line.rfind("script ", 0) != 0) game.push_back(line);  // the game's own
    // The whole list is compared, so order counts too: the reward comes before the close, and the
    // reload is the last step.
    EXPECT_EQ(game, (std::vector<std::string>{
                        "HandleRewardBasedVideoOpened", "HandleRewardBasedVideoStarted",
                        "Rewared  === coins Sender = AdNetA.RewardBasedVideoAd arg = Reward(coins, 10)",
                        "OnOpernAfterClose", "HandleRewardBasedVideoClosed", "Load Reward Video Ads"}));
    EXPECT_EQ(LogCount("Load Reward Video Ads"), 1);
}

TEST_F(AdsGameTest, BannerHandlersLogTheirLines) {
    struct Case {
        void (*handler)(const engine::AdObject&, const engine::AdEventArgs&);
        const char* line;
    };
    const Case cases[] = {
        {CommonFunctions::HandleOnAdLoaded, "OnLoaded banner"},
        {CommonFunctions::HandleOnAdFailedToLoad, "OnAdFailedToLoad banner "},
        {CommonFunctions::HandleOnAdOpened, "HandleOnAdOpened banner"},
        {CommonFunctions::HandleOnAdClosed, "HandleOnAdClosed banner "},
    };
    // Serves only as the sender to pass along. It is never loaded, and the handlers are called
    // directly, so no menu arrival is needed.
    auto banner = engine::Ads::adNetA().CreateBannerView("x", engine::AdSize::Banner, engine::AdPosition::Bottom);
    for (const Case& k : cases) {
        // Cleared before each call, so the single line left is the handler's own and the first
        // entry can be read.
        engine::Log::ClearHistory();
        k.handler(*banner, engine::AdEventArgs{});
        ASSERT_EQ(engine::Log::History().size(), 1u);
        EXPECT_EQ(engine::Log::History()[0], k.line);
    }
}
