// The game's shared static facade: dimensions, the game dictionary (level table and lock states),
// the progress store operations, the screens' small utilities and the ad orchestration.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "game/BuildConfig.h"

#include "engine/services/ads/AdEventArgs.h"
#include "engine/services/ads/AdNetABannerView.h"
#include "engine/services/ads/AdNetAInterstitial.h"
#include "engine/services/ads/AdNetARewardBasedVideo.h"
#include "engine/services/ads/AdObject.h"
#include "engine/services/ads/Reward.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace courier {

class ObserverCollider;

// Class-wide only; never instantiated. The dictionary is built the first time it is used and
// lives for the process; the lock entries mirror the store once the main menu has loaded them.
class CommonFunctions {
public:
    // The game's dimensions.
    static constexpr int totalTypes = 2;       // game modes: the index t of the lock keys
    static constexpr int totalZones = 3;       // vehicles: the index z
    static constexpr int totalLevels = 20;     // levels per mode and vehicle: the index l
    static constexpr int totalLevelPages = 2;  // pages of level tiles on the selection screen

    // Lock states.
    static constexpr std::string_view kLocked = "0";
    static constexpr std::string_view kUnlocked = "1";
    static constexpr std::string_view kCleared = "2";

    // Set from BuildConfig when the process starts; never changed by the game.
    static inline std::string LBadultId{BuildConfig::leaderboardAdult};
    static inline std::string LBkidsId{BuildConfig::leaderboardKids};

    // The 120 lock entries ("1" for level 0, "0" for the rest until loaded from the store) and the
    // 120 level-table entries (time limit and base score as decimal strings, never stored).
    using Dictionary = std::unordered_map<std::string, std::string>;
    static Dictionary& gameDictionary();

    // Scratch of getBoundingRect: the box's corners and their screen points.
    static constexpr int Size = 8;
    static inline std::array<engine::Vector3, Size> points{};
    static inline std::array<engine::Vector3, Size> pos{};

    // The value under a key. A key the dictionary doesn't hold throws std::out_of_range naming it:
    // the engine's dispatch logs it and the calling handler stops.
    static std::string getGameDictionaryData(const std::string& levelKey);
    // Replaces the entry and writes the value as a string under the same key to the store.
    static void changeGameDictionary(const std::string& key, const std::string& val);
    // Writes the dictionary's lock entries the store doesn't hold yet (the first run's defaults).
    static void savePlayerData();
    // Replaces every lock entry by the store's string for it ("" for a key the store lacks).
    static void getPlayerData();
    // The lock table as the main menu builds it at its start: the first run's defaults stored
    // (savePlayerData when "type0level0zone0locked" is missing), then getPlayerData. Every way
    // into the selection or driving screen goes through it first, so none rewrites what is stored.
    static void LoadLockTable();

    // Button feedback: tweens the object's scale to scaleSize over scaleTime seconds, ignoring the
    // time scale (0 sets it on the next frame).
    static void scaleAnim(engine::GameObject* scaleObject, const engine::Vector3& scaleSize, float scaleTime);
    // Switches the physics collider on each target's object on or off.
    static void EnableColliders(bool isEnable, const std::vector<engine::Ref<ObserverCollider>>& allColliders);

    // The screen rectangle (origin top left, pixels) of the object's rendered box; the second form
    // widens it by the margin's edges. A zero rectangle, with a log line, when there is no renderer.
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam);
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam, const engine::Rect& buffer);

    // Whether the device reports any network (mobile data or a local network).
    static bool CheckInternetConnection();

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
