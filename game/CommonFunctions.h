// The game's class-wide helpers: the leaderboard ids the level end reports to, and the ad orchestration.
#pragma once

#include "game/BuildConfig.h"

#include "engine/services/ads/AdEventArgs.h"
#include "engine/services/ads/AdNetABannerView.h"
#include "engine/services/ads/AdNetAInterstitial.h"
#include "engine/services/ads/AdNetARewardBasedVideo.h"
#include "engine/services/ads/AdObject.h"
#include "engine/services/ads/Reward.h"

#include <memory>
#include <string>

namespace courier {

// Class-wide only. The progress helpers join it with their own work.
class CommonFunctions {
public:
    // Set from BuildConfig when the process starts; never changed by the game.
    static inline std::string LBadultId{BuildConfig::leaderboardAdult};
    static inline std::string LBkidsId{BuildConfig::leaderboardKids};

    // Puts every class-wide value back to its start-of-process value.
    static void ResetStatics();

    // ---- Advertising (CommonFunctionsAds.cpp) --------------------------------------------------
    // Everything but the two network initialisations of the main menu runs on Android only.

    // The banner of the latest set-up, the latest requested interstitial (none before them) and
    // the SDK's one rewarded-video object (not owned).
    static inline std::shared_ptr<engine::AdNetABannerView> bannerView;
    static inline std::shared_ptr<engine::AdNetAInterstitial> interstitial;
    static inline engine::AdNetARewardBasedVideo* rewardBasedVideo = nullptr;

    static inline std::string AdNetA_appId{BuildConfig::adNetAAppId};
    static inline std::string AdNetA_bannerId{BuildConfig::adNetABannerId};
    static inline std::string AdNetA_fullScreenId{BuildConfig::adNetAFullScreenId};
    static inline std::string AdNetA_rewardVideoId{BuildConfig::adNetARewardVideoId};
    static inline std::string AdNetB_appId{BuildConfig::adNetBGameId};
    static inline std::string AdNetB_fullscreenId{BuildConfig::adNetBFullscreenId};
    static inline std::string AdNetB_rewardVideoId{BuildConfig::adNetBRewardVideoId};  // held; no call uses it
    static inline std::string AdNetCAppId{BuildConfig::adNetCAppId};                    // for AdNetC's own set-up
    static inline std::string AdNetCAppSignature{BuildConfig::adNetCAppSignature};

    // Which network leads the next full-screen request: 0 AdNetA, any other value AdNetB.
    static inline int AdsCounter = 0;

    // The main menu's creation, on every platform: AdNetB (test mode off), then AdNetA, each with
    // its application id.
    static void InitAdNetworks();
    // The main menu's full set-up: banner, interstitial, rewarded video, an AdNetC interstitial.
    static void initAds();
    static void showBannerAds();
    static void RequestFullScreenAds();
    static void RequestRewardVideoAds();
    // One full-screen ad at most, the networks taken in the alternating order; returns at once.
    static void ShowFullScreenAds();
    // The game never shows a rewarded video.
    static void ShowRewardVideoAds() {}

    static bool isReadyAdNetA_FullScreenAds();
    static bool isReadyAdNetB_FullScreenAds();
    static bool isReadyAdNetA_RewardAds();

    // Banner events.
    static void HandleOnAdLoaded(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleOnAdFailedToLoad(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleOnAdOpened(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleOnAdClosed(const engine::AdObject& sender, const engine::AdEventArgs& args);
    // Interstitial events: the game is muted while an AdNetA interstitial covers it.
    static void fullHandleOnAdLoaded(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void fullHandleOnAdFailedToLoad(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void fullHandleOnAdOpened(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void fullHandleOnAdClosed(const engine::AdObject& sender, const engine::AdEventArgs& args);
    // Rewarded-video events.
    static void HandleRewardBasedVideoLoaded(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleRewardBasedVideoFailedToLoad(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleRewardBasedVideoOpened(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleRewardBasedVideoStarted(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleRewardBasedVideoClosed(const engine::AdObject& sender, const engine::AdEventArgs& args);
    static void HandleRewardBasedVideoRewarded(const engine::AdObject& sender, const engine::Reward& args);

    // The advertising fields back to their start-of-process values (part of ResetStatics).
    static void ResetAdStatics();
    // ---- end of advertising ------------------------------------------------------------------
};

}  // namespace courier
