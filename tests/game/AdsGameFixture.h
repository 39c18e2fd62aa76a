// Game tests of the ad orchestration: the game fixture on Android, with fresh simulated networks and
// a helper that closes the ad on screen with its button.
#pragma once

#include "engine/audio/AudioListener.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/Ads.h"
#include "engine/services/ads/SimulatedAdNetA.h"
#include "engine/services/ads/SimulatedAdNetB.h"
#include "engine/services/ads/SimulatedAdNetC.h"
#include "game/CommonFunctions.h"
#include "tests/game/GameFixture.h"

#include <memory>

class AdsGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::AudioListener::Reset();
        engine::Ads::Reset();
        engine::Ads::Install();
    }
    void TearDown() override {
        feed_.reset();
        engine::Ads::Reset();
        engine::AudioListener::Reset();
        GameTest::TearDown();
    }

    // Which networks fill; every load takes kLoad seconds.
    static constexpr float kLoad = 0.25f;
    static void Fill(bool a, bool b, bool c) {
        engine::AdsConfig cfg;
        cfg[engine::AdNetwork::AdNetA] = {true, a, kLoad};
        cfg[engine::AdNetwork::AdNetB] = {true, b, kLoad};
        cfg[engine::AdNetwork::AdNetC] = {true, c, kLoad};
        engine::Ads::Configure(cfg);
    }

    // The main menu's arrival: both networks initialised, then the full set-up; loads finish.
    static void MenuArrival() {
        courier::CommonFunctions::InitAdNetworks();
        courier::CommonFunctions::initAds();
        Seconds(kLoad + 0.1f);
    }

    static engine::SimulatedAdNetC& AdNetC() { return dynamic_cast<engine::SimulatedAdNetC&>(engine::Ads::adNetC()); }

    // The network on screen one frame after a request, or "none".
    static std::string OnScreen() {
        engine::FrameLoop::RunFrames(1);
        return engine::AdOverlay::isOpen() ? engine::AdNetworkName(engine::AdOverlay::network()) : "none";
    }

    // Waits for the close button and taps it, as the player would.
    void CloseAd() {
        Seconds(engine::AdOverlay::kCloseButtonDelay);
        const engine::Rect r = engine::AdOverlay::closeButtonRect();
        const float x = r.x + r.width / 2, y = static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2);
        feed_ = std::make_unique<engine::ScriptedFeed>();
        std::string error;
        ASSERT_TRUE(feed_->LoadText("touch-down 7 " + std::to_string(x) + " " + std::to_string(y) +
                                        "\nwait-frames 1\ntouch-up 7\n", "close", error))
            << error;
        feed_->Install();
        engine::FrameLoop::RunFrames(4);
        ASSERT_FALSE(engine::AdOverlay::isOpen());
    }

    std::unique_ptr<engine::ScriptedFeed> feed_;
};
