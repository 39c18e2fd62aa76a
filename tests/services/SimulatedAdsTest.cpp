// The simulated networks: loads that end on a later frame, the overlay, its close button, the banner.
#include "engine/core/Time.h"
#include "engine/render/GUI.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "engine/services/ads/AdScriptCommands.h"
#include "engine/services/ads/AdScheduler.h"
#include "tests/services/AdsFixture.h"

#include <sstream>
#include <vector>

using engine::AdEventArgs;
using engine::AdNetwork;
using engine::AdObject;
using engine::AdOverlay;
using engine::Ads;

namespace {

// Records an object's events as "loaded", "failed:REASON", "opening", "closed", with the frame.
struct Journal {
    // The two lists grow together: events[i] happened in frame frames[i].
    std::vector<std::string> events;
    std::vector<std::int64_t> frames;

    void Add(std::string e) {
        events.push_back(std::move(e));
        frames.push_back(engine::Time::frameCount());
    }
    // Fits any ad type with these four events. The handlers capture this journal's address, so it
    // must stay in place for as long as the ad can raise an event.
    template <class T>
    void Watch(T& ad) {
        ad.OnAdLoaded += engine::Delegate<const AdObject&, const AdEventArgs&>::From(
            [this](const AdObject&, const AdEventArgs&) { Add("loaded"); });
        ad.OnAdFailedToLoad += engine::Delegate<const AdObject&, const AdEventArgs&>::From(
            [this](const AdObject&, const AdEventArgs& a) { Add("failed:" + a.Message); });
        ad.OnAdOpening += engine::Delegate<const AdObject&, const AdEventArgs&>::From(
            [this](const AdObject&, const AdEventArgs&) { Add("opening"); });
        ad.OnAdClosed += engine::Delegate<const AdObject&, const AdEventArgs&>::From(
            [this](const AdObject&, const AdEventArgs&) { Add("closed"); });
    }
};

}  // namespace

TEST_F(AdsTest, AnInterstitialLoadEndsOnALaterFrameAfterItsDelayWithTheConfiguredFill) {
    struct Case {
        engine::AdNetSettings settings;
        // The delay is in seconds and the frames run at 60 per second: 0.5 gives 30 and 0.25 gives
        // 15. A delay of 0 still takes 1 frame.
        int framesToOutcome;  // frames after the one that asked
        const char* outcome;
    };
    const Case cases[] = {
        {{true, true, 0.5f}, 30, "loaded"},
        {{true, false, 0.5f}, 30, "failed:No fill"},
        {{false, true, 0.25f}, 15, "failed:AdNetA is off"},
        {{true, true, 0.0f}, 1, "loaded"},  // never inside the call that asked
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.outcome);
        engine::AdsConfig c;
        c[AdNetwork::AdNetA] = k.settings;
        Ads::Configure(c);
        auto ad = Ads::adNetA().CreateInterstitial("unit");
        Journal j;
        j.Watch(*ad);
        engine::FrameLoop::RunFrames(1);
        // The frame of the request is the zero point for the exact frame check further down.
        const std::int64_t asked = engine::Time::frameCount();
        ad->LoadAd(engine::AdRequest::Builder().Build());
        EXPECT_TRUE(j.events.empty());
        // Stops one frame short of the outcome, so the next single frame pins it exactly. For a
        // delay of 0 this runs no frames at all.
        engine::FrameLoop::RunFrames(k.framesToOutcome - 1);
        EXPECT_TRUE(j.events.empty());
        engine::FrameLoop::RunFrames(1);
        // Comparing the whole list also rules out a second event. It is an ASSERT because the next
        // line reads frames[0].
        ASSERT_EQ(j.events, std::vector<std::string>{k.outcome});
        EXPECT_EQ(j.frames[0], asked + k.framesToOutcome);
        EXPECT_EQ(ad->IsLoaded(), std::string(k.outcome) == "loaded");
    }
}

TEST_F(AdsTest, AShownInterstitialOpensOnTheNextFrameAndClosesOnlyByItsButtonAfterTheDelay) {
    Networks(true, 0.1f);
    auto ad = Ads::adNetA().CreateInterstitial("unit");
    Journal j;
    j.Watch(*ad);
    ad->LoadAd({});
    // Twice the load delay of 0.1 seconds, so the ad is certain to be ready.
    Seconds(0.2f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // The single entry is the "loaded" from before.
    EXPECT_EQ(j.events.size(), 1u);  // opening comes with the next frame, not inside Show
    EXPECT_FALSE(ad->IsLoaded());    // one showing per interstitial
    engine::FrameLoop::RunFrames(1);
    ASSERT_EQ(j.events.back(), "opening");
    EXPECT_TRUE(AdOverlay::isOpen());
    EXPECT_EQ(AdOverlay::network(), AdNetwork::AdNetA);
    EXPECT_FALSE(AdOverlay::closeButtonVisible());

    // Where the button will be, a tap does nothing before it is up.
    TapCloseButton();
    EXPECT_TRUE(AdOverlay::isOpen());
    // The button's delay counts from the opening. The frames used by the early tap come on top of
    // it, so the button must be up by now.
    Seconds(AdOverlay::kCloseButtonDelay);
    ASSERT_TRUE(AdOverlay::closeButtonVisible());

    // A finger that lands elsewhere and slides onto the button does not close it.
    const engine::Rect r = AdOverlay::closeButtonRect();
    // The button's rectangle measures y from the top of the screen and a scripted touch measures
    // it from the bottom. On a screen 600 high, a centre 40 below the top becomes 560.
    const float bx = r.x + r.width / 2, by = static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2);
    // Touch 4 goes down away from the button, moves onto it one frame later and lifts one frame
    // after that, which fits in the five frames below.
    Script("touch-down 4 100 100\nwait-frames 1\ntouch-move 4 " + std::to_string(bx) + " " + std::to_string(by) +
           "\nwait-frames 1\ntouch-up 4\n");
    engine::FrameLoop::RunFrames(5);
    EXPECT_TRUE(AdOverlay::isOpen());

    // The same spot does close the ad when the press begins on it, so the slide above was refused
    // for where it started.
    TapCloseButton();
    EXPECT_FALSE(AdOverlay::isOpen());
    EXPECT_EQ(j.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdsTest, TheGameSeesNoTouchOrKeyWhileAnAdCoversItNorTheTapThatClosesIt) {
    Networks(true, 0.0f);
    auto ad = Ads::adNetA().CreateInterstitial("unit");
    ad->LoadAd({});
    engine::FrameLoop::RunFrames(1);
    // What the game reads each frame, after the devices and the ads have had it.
    int touchesSeen = 0, keysSeen = 0;
    // The totals grow per frame, not per touch: a finger held for two frames counts twice. Even
    // one leaked frame therefore shows up as more than 0.
    engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [&] {
        touchesSeen += engine::Input::touchCount();
        keysSeen += engine::Input::GetKey(engine::KeyCode::Space) ? 1 : 0;
    }, 1000);
    ad->Show();
    // The two waiting frames let the overlay open first, so the touch and the key both start while
    // the ad covers the game.
    Script("wait-frames 2\ntouch-down 1 200 200\nkey-down space\nwait-frames 1\ntouch-up 1\nkey-up space\n");
    Seconds(AdOverlay::kCloseButtonDelay + 0.1f);
    EXPECT_EQ(touchesSeen, 0);
    EXPECT_EQ(keysSeen, 0);
    TapCloseButton();
    ASSERT_FALSE(AdOverlay::isOpen());
    // Two more frames catch a closing tap that would reach the game late, after the overlay has
    // gone.
    engine::FrameLoop::RunFrames(2);
    EXPECT_EQ(touchesSeen, 0);
    // Input is the game's again.
    Script("touch-down 1 200 200\nwait-frames 1\ntouch-up 1\n");
    engine::FrameLoop::RunFrames(3);
    // This also shows that the hook counts at all; without it the zeros above would prove nothing.
    EXPECT_GT(touchesSeen, 0);
}

TEST_F(AdsTest, OnlyOneAdIsOnScreenAtATime) {
    Networks(true, 0.1f);
    // Initialize is enough for AdNetB to start fetching its video, while AdNetC has to be asked
    // for each location. Both loads run side by side and are done after 0.2 seconds.
    Ads::adNetB().Initialize("1", false);
    Ads::adNetC().CacheInterstitial(engine::AdNetC::DefaultLocation);
    Seconds(0.2f);
    ASSERT_TRUE(Ads::adNetB().IsReady("video"));
    Ads::adNetB().Show("video");
    EXPECT_FALSE(Ads::adNetB().IsReady("video"));
    // No frame has run since AdNetB's Show, so its overlay is not open yet. The screen must
    // already count as taken for this request to be refused.
    Ads::adNetC().ShowInterstitial(engine::AdNetC::DefaultLocation);
    // AdNetC keeps its interstitial for a later request.
    EXPECT_TRUE(Ads::adNetC().HasInterstitial(engine::AdNetC::DefaultLocation));
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(AdOverlay::network(), AdNetwork::AdNetB);

    // AdNetB fetches its next video once this one is closed.
    Seconds(AdOverlay::kCloseButtonDelay);
    TapCloseButton();
    // The next fetch has just begun and needs its 0.1 seconds again, so the placement is not ready
    // straight after closing.
    EXPECT_FALSE(Ads::adNetB().IsReady("video"));
    Seconds(0.2f);
    EXPECT_TRUE(Ads::adNetB().IsReady("video"));
}

TEST_F(AdsTest, NetworksThatDoNotFillAreNeverReady) {
    Networks(false, 0.1f);
    Ads::adNetB().Initialize("1", false);
    Ads::adNetC().CacheInterstitial(engine::AdNetC::DefaultLocation);
    // Ten times the load delay, so a video or interstitial that was merely late would have
    // arrived.
    Seconds(1.0f);
    EXPECT_FALSE(Ads::adNetB().IsReady("video"));
    EXPECT_FALSE(Ads::adNetC().HasInterstitial(engine::AdNetC::DefaultLocation));
    // Showing something that is not ready is allowed: it opens no overlay and leaves a log line.
    Ads::adNetB().Show("video");
    Ads::adNetC().ShowInterstitial(engine::AdNetC::DefaultLocation);
    engine::FrameLoop::RunFrames(1);
    EXPECT_FALSE(AdOverlay::busy());
    // Nothing shown, said once each.
    EXPECT_TRUE(engine::Log::Contains("AdNetB: placement \"video\" is not ready; nothing shown"));
    EXPECT_TRUE(engine::Log::Contains("AdNetC: no interstitial cached at \"Default\"; nothing shown"));
}

TEST_F(AdsTest, TheBannerShowsAtTheBottomOnceLoadedUntilTheGameLetsItGo) {
    Networks(true, 0.5f);
    auto banner = Ads::adNetA().CreateBannerView("unit", engine::AdSize::Banner, engine::AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(engine::AdBannerStrip::visible(), nullptr);
    Seconds(0.5f);
    EXPECT_EQ(engine::AdBannerStrip::visible(), banner);
    const engine::Rect r = engine::AdBannerStrip::rect();
    EXPECT_FLOAT_EQ(r.yMax(), static_cast<float>(engine::Screen::height()));
    EXPECT_FLOAT_EQ(r.x + r.width / 2, engine::Screen::width() / 2.0f);
    EXPECT_FLOAT_EQ(r.width / r.height, 320.0f / 50.0f);
    // The interface is told what the banner covers (from the bottom left), and when it stops.
    EXPECT_FLOAT_EQ(engine::Screen::covered().y, 0.0f);
    EXPECT_FLOAT_EQ(engine::Screen::covered().height, r.height);
    EXPECT_FLOAT_EQ(engine::Screen::covered().x, r.x);

    // A new set-up replaces the banner: the old one leaves with the game's handle.
    auto next = Ads::adNetA().CreateBannerView("unit", engine::AdSize::Banner, engine::AdPosition::Bottom);
    banner.reset();
    EXPECT_EQ(engine::AdBannerStrip::visible(), nullptr);
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(engine::Screen::covered().height, 0.0f);
    next->LoadAd({});
    next->Show();
    Seconds(0.6f);
    EXPECT_EQ(engine::AdBannerStrip::visible(), next);
}

TEST_F(AdsTest, AJobOfAReplacedAdIsDropped) {
    Networks(true, 0.1f);
    // Declared outside the block so that it outlives the ad whose handlers point to it.
    Journal j;
    {
        auto ad = Ads::adNetA().CreateInterstitial("unit");
        j.Watch(*ad);
        ad->LoadAd({});
    }
    // Five times the delay: the load would have ended long ago had its job survived the ad.
    Seconds(0.5f);
    EXPECT_TRUE(j.events.empty());
    // The job is gone from the queue too, not just silent.
    EXPECT_EQ(engine::AdScheduler::pendingCount(), 0u);
}

TEST_F(AdsTest, TheOverlayAndBannerDrawAboveTheGame) {
    Networks(true, 0.0f);
    auto banner = Ads::adNetA().CreateBannerView("unit", engine::AdSize::Banner, engine::AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    auto ad = Ads::adNetA().CreateInterstitial("unit");
    ad->LoadAd({});
    // With a delay of 0 both loads end after one frame, so the interstitial is ready and the
    // banner is up.
    engine::FrameLoop::RunFrames(2);
    ad->Show();
    engine::FrameLoop::RunFrames(1);
    // The draw hook runs in the GUI pass; record one directly, as the pass would.
    engine::GUI::BeginFrame();
    // A lower depth is drawn later and so nearer the viewer. The ads have to land above even this
    // very low value.
    engine::GUI::SetDepth(-5000);  // a game button drawn on top of its own screen
    engine::GUI::Label(engine::Rect(0, 0, 10, 10), "game");
    engine::AdBannerStrip::Draw();
    AdOverlay::Draw();
    std::vector<const engine::GUI::Command*> order;
    engine::GUI::SortedForDrawing(order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front()->text, "game");  // drawn first, so beneath
    bool named = false;
    // Looks for the network's name among the recorded texts. Without it the order check would also
    // pass if the overlay had drawn nothing.
    for (const auto& c : engine::GUI::commands()) named = named || c.text == "AdNetA";
    EXPECT_TRUE(named);
    EXPECT_EQ(engine::GUI::depth(), -5000);  // the game's settings are left as they were
}

TEST_F(AdsTest, ScriptsCloseTheAdAndCheckWhichNetworkShows) {
    // Adds the ad-close and expect-ad commands, so it comes before the script that uses them is
    // read.
    engine::AdScriptCommands::Register();
    Networks(true, 0.1f);
    Ads::adNetC().CacheInterstitial(engine::AdNetC::DefaultLocation);
    Seconds(0.2f);
    Ads::adNetC().ShowInterstitial(engine::AdNetC::DefaultLocation);
    Script("wait-frames 1\nexpect-ad AdNetC\nwait 2\nad-close\nwait-frames 1\nexpect-ad none\nad-close\n");
    Seconds(3.0f);
    // The failure is the wanted result. Its line number, 7, shows that the six lines before it
    // passed.
    ASSERT_TRUE(feed_->failed());
    EXPECT_NE(feed_->failure().find("test:7: ad-close: no ad on screen"), std::string::npos) << feed_->failure();

    std::string error;
    engine::ScriptedFeed f;
    // Wrong arguments are refused when the text is loaded, before any frame runs: an unknown
    // network here, an extra word below.
    EXPECT_FALSE(f.LoadText("expect-ad AdNetZ\n", "t", error));
    EXPECT_FALSE(f.LoadText("ad-close now\n", "t", error));
}
