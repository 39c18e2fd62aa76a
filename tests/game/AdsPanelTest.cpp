// The cross-promotion panel: when it shows, where its frame slides, which game it promotes and opens.
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/BuildConfig.h"
#include "game/showMyAds.h"
#include "input/ObserverTouch.h"
#include "scenes/PromotionPanel.h"
#include "tests/game/GameFixture.h"

using courier::showMyAds;

namespace {

class AdsPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::Application::SetUrlOpener(nullptr);
        GameTest::TearDown();
    }

    // A fresh screen holding the panel, as each main-menu arrival builds it.
    showMyAds* Screen() {
        showMyAds* built = nullptr;
        Load([&built] { built = courier::BuildPromotionPanel(); });
        return built;
    }
    static float FrameX(showMyAds* p) { return p->transform().Find("frame")->position().x; }
    static const engine::Material* Picture(showMyAds* p) {
        return p->goAdsTexture->GetComponent<engine::Renderer>()->sharedMaterial().get();
    }
    // A release of the named panel button, as the touch tracker delivers it.
    static void Release(showMyAds* p, const char* name) {
        courier::ObserverTouch touch(0, nullptr);
        touch.TouchCollider = p->transform().Find(std::string("frame/") + name)->gameObject().GetComponent<courier::ObserverCollider>();
        p->processButtonsUp(touch);
    }

    std::vector<std::string> opened;
};

}  // namespace

TEST_F(AdsPanelTest, NineCallsShowThePanelOnTheFirstFifthAndNinth) {
    showMyAds* panel = Screen();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    std::vector<int> shownOn, counters;
    for (int call = 1; call <= 9; ++call) {
        panel->isShowMyAds = false;
        panel->showMyAd();
        if (panel->isShowMyAds) shownOn.push_back(call);
        counters.push_back(showMyAds::adCounter);
    }
    EXPECT_EQ(shownOn, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5, 2}));
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // The frame slides in from the left over 0.3 s.
    EXPECT_FLOAT_EQ(FrameX(panel), showMyAds::kHiddenX);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(FrameX(panel), showMyAds::kShownX);
}

TEST_F(AdsPanelTest, TheThirdGameOpensItsStorePageAndTheNextShowingPromotesTheFirst) {
    showMyAds::adNum = 2;
    showMyAds* panel = Screen();
    panel->showMyAd();
    Seconds(0.35f);
    ASSERT_EQ(panel->matAdsTex.size(), 3u);
    EXPECT_EQ(Picture(panel), panel->matAdsTex[2].get());

    // The slide out ignores the time scale, as the popups do.
    engine::Time::SetTimeScale(0.0f);
    Release(panel, "btnAds");
    EXPECT_EQ(opened, std::vector<std::string>{panel->strAdsLink[2]});
    EXPECT_EQ(panel->strAdsLink[2], std::string(courier::BuildConfig::promotedGameLinks[2]));
    Seconds(0.35f);
    EXPECT_FALSE(panel->isShowMyAds);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(showMyAds::adNum, 0);
    engine::Time::SetTimeScale(1.0f);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(FrameX(panel), showMyAds::kHiddenX);  // waiting at the left for the next showing

    // Calls 2, 3, 4 on later arrivals show nothing; the fifth shows the first game.
    for (int arrival = 2; arrival <= 5; ++arrival) {
        panel = Screen();
        panel->showMyAd();
        Seconds(0.1f);
        EXPECT_EQ(panel->isShowMyAds, arrival == 5) << arrival;
    }
    EXPECT_EQ(Picture(panel), panel->matAdsTex[0].get());
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AdsPanelTest, TheCloseButtonHidesThePanelWithoutOpeningAnything) {
    showMyAds* panel = Screen();
    panel->showMyAd();
    Seconds(0.35f);
    panel->processButtonsDown(*std::make_unique<courier::ObserverTouch>(0, nullptr));  // a press does nothing
    EXPECT_TRUE(panel->isShowMyAds);
    Release(panel, "btnCloseAds");
    Seconds(0.15f);
    EXPECT_GT(FrameX(panel), showMyAds::kShownX);  // on its way out to the right
    Seconds(0.25f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(showMyAds::adNum, 1);
    EXPECT_TRUE(opened.empty());

    // Shown again in the same screen, the picture follows the game its link now opens.
    showMyAds::adCounter = 5;
    panel->showMyAd();
    Seconds(0.35f);
    EXPECT_EQ(Picture(panel), panel->matAdsTex[1].get());
    Release(panel, "btnAds");
    EXPECT_EQ(opened, std::vector<std::string>{panel->strAdsLink[1]});
}
