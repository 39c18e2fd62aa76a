// The advertising side of CommonFunctions: set-up, the alternating full-screen rule, event handlers.
#include "game/CommonFunctions.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/ads/Ads.h"
#include "engine/store/PlayerPrefs.h"
#include "game/PrefKeys.h"

namespace courier {

namespace {

using engine::AdEventArgs;
using engine::AdObject;
using engine::Log;

// Guards the calls that create or show ads. On other platforms bannerView, interstitial and
// rewardBasedVideo therefore stay null, and the readiness checks and RequestRewardVideoAds have to
// cope with that.
bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Master volume after an ad that muted the game: the player's sound setting.
void RestoreVolume() { engine::AudioListener::SetVolume(PrefKeys::GameSound.Get() != 0 ? 1.0f : 0.0f); }

// Each call builds a new delegate around the static handler F. The Remove calls in initAds pass
// such a fresh one, so they depend on two delegates bound to the same F comparing equal.
template <void (*F)(const AdObject&, const AdEventArgs&)>
engine::Delegate<const AdObject&, const AdEventArgs&> On() {
    return engine::Delegate<const AdObject&, const AdEventArgs&>::Bind<F>();
}

engine::AdRequest EmptyRequest() { return engine::AdRequest::Builder().Build(); }

const std::string kDefaultLocation{engine::AdNetC::DefaultLocation};

}  // namespace

void CommonFunctions::InitAdNetworks() {
    engine::Ads::adNetB().Initialize(AdNetB_appId, false);
    engine::Ads::adNetA().Initialize(AdNetA_appId);
}

// Runs on each visit to the main menu. The banner and the interstitial are new objects every time,
// so their handlers are simply added; the rewarded video is one shared object, so its handlers are
// taken off before they go on again.
void CommonFunctions::initAds() {
    Log::Info("Init Ads");
    if (!OnAndroid()) return;
    showBannerAds();
    RequestFullScreenAds();
    // Must be set before RequestRewardVideoAds below, which returns without loading anything while
    // the pointer is null.
    rewardBasedVideo = &engine::Ads::adNetA().rewardBasedVideo();
    // One subscription each, however often the menu comes back: a second one would run every
    // handler, and request every reload, once per visit.
    auto& v = *rewardBasedVideo;
    // Bound by hand because this event carries a Reward, while On only builds delegates that take
    // AdEventArgs.
    const auto rewarded = engine::Delegate<const AdObject&, const engine::Reward&>::Bind<HandleRewardBasedVideoRewarded>();
    v.OnAdLoaded.Remove(On<HandleRewardBasedVideoLoaded>());
    v.OnAdFailedToLoad.Remove(On<HandleRewardBasedVideoFailedToLoad>());
    v.OnAdOpening.Remove(On<HandleRewardBasedVideoOpened>());
    v.OnAdStarted.Remove(On<HandleRewardBasedVideoStarted>());
    v.OnAdRewarded.Remove(rewarded);
    v.OnAdClosed.Remove(On<HandleRewardBasedVideoClosed>());
    // All handlers are in place before the request further down, so a load or a failure reported
    // early still reaches them.
    v.OnAdLoaded += On<HandleRewardBasedVideoLoaded>();
    v.OnAdFailedToLoad += On<HandleRewardBasedVideoFailedToLoad>();
    v.OnAdOpening += On<HandleRewardBasedVideoOpened>();
    v.OnAdStarted += On<HandleRewardBasedVideoStarted>();
    v.OnAdRewarded += rewarded;
    v.OnAdClosed += On<HandleRewardBasedVideoClosed>();
    RequestRewardVideoAds();
    engine::Ads::adNetC().CacheInterstitial(engine::AdNetC::DefaultLocation);
}

// Assigning bannerView drops this class's share of the previous banner. The handlers go on the new
// object before LoadAd, so its first result is not missed.
void CommonFunctions::showBannerAds() {
    if (!OnAndroid()) return;
    Log::Info("show banner ads");
    bannerView = engine::Ads::adNetA().CreateBannerView(AdNetA_bannerId, engine::AdSize::Banner, engine::AdPosition::Bottom);
    bannerView->OnAdLoaded += On<HandleOnAdLoaded>();
    bannerView->OnAdFailedToLoad += On<HandleOnAdFailedToLoad>();
    bannerView->OnAdOpening += On<HandleOnAdOpened>();
    bannerView->OnAdClosed += On<HandleOnAdClosed>();
    bannerView->LoadAd(EmptyRequest());
    bannerView->Show();
}

// Replaces whatever interstitial was held, loaded or not, so isReadyAdNetA_FullScreenAds answers
// for the new one from here on. Called at set-up, after an AdNetA interstitial closes, and when a
// turn found none loaded.
void CommonFunctions::RequestFullScreenAds() {
    if (!OnAndroid()) return;
    Log::Info("Load Full Screen Ads");
    interstitial = engine::Ads::adNetA().CreateInterstitial(AdNetA_fullScreenId);
    interstitial->OnAdLoaded += On<fullHandleOnAdLoaded>();
    interstitial->OnAdFailedToLoad += On<fullHandleOnAdFailedToLoad>();
    interstitial->OnAdOpening += On<fullHandleOnAdOpened>();
    interstitial->OnAdClosed += On<fullHandleOnAdClosed>();
    interstitial->LoadAd(EmptyRequest());
}

// Loads into the one shared object, so no handlers are attached here. The log line is written even
// when there is no object to load into.
void CommonFunctions::RequestRewardVideoAds() {
    Log::Info("Load Reward Video Ads");
    // Only initAds hands out the object, and only on Android.
    if (!rewardBasedVideo) return;
    rewardBasedVideo->LoadAd(EmptyRequest(), AdNetA_rewardVideoId);
}

// Takes turns through AdsCounter. At 0 the order is AdNetA, AdNetC, AdNetB; at any other value it
// is AdNetB, AdNetA, AdNetC. Starting from 0, calls lead with AdNetA, AdNetB, AdNetA and so on.
// The first network that is ready shows its ad and the rest are passed over.
void CommonFunctions::ShowFullScreenAds() {
    if (!OnAndroid()) return;
    Log::Info("Ads Counter = " + std::to_string(AdsCounter));
    engine::AdNetB& adNetB = engine::Ads::adNetB();
    engine::AdNetC& adNetC = engine::Ads::adNetC();
    if (AdsCounter != 0) {
        // AdNetB leads.
        const bool bReady = isReadyAdNetB_FullScreenAds();
        Log::Info(std::string("AdNetB Full Screen Ads Ready = ") + TrueFalse(bReady));
        // When AdNetB shows, AdNetA's interstitial is left as it is, so one already loaded remains
        // for the next turn, which AdNetA leads.
        if (bReady) {
            adNetB.Show(AdNetB_fullscreenId);
        } else if (isReadyAdNetA_FullScreenAds()) {
            // No new request is needed here: fullHandleOnAdClosed makes it once the player closes
            // this ad.
            interstitial->Show();
        } else {
            if (adNetC.HasInterstitial(kDefaultLocation)) adNetC.ShowInterstitial(kDefaultLocation);
            // AdNetA had nothing loaded, so no close event will come to trigger a reload. Without
            // this request the later turns would have to wait for another visit to the main menu.
            RequestFullScreenAds();
        }
        // The lead changes even when no network had an ad, so one that stays empty cannot hold the
        // first place.
        AdsCounter = 0;
    } else {
        // AdNetA leads. The line keeps AdNetB's label, so it reports AdNetB's readiness.
        Log::Info(std::string("AdNetB Full Screen Ads Ready = ") + TrueFalse(isReadyAdNetB_FullScreenAds()));
        if (isReadyAdNetA_FullScreenAds()) {
            interstitial->Show();
        } else {
            const bool cReady = adNetC.HasInterstitial(kDefaultLocation);
            Log::Info(std::string("AdNetC Ready = ") + TrueFalse(cReady));
            if (cReady) {
                adNetC.ShowInterstitial(kDefaultLocation);
            } else if (isReadyAdNetB_FullScreenAds()) {
                adNetB.Show(AdNetB_fullscreenId);
                // Reached only when AdNetC had nothing cached: AdNetB fills in now and AdNetC is
                // asked to load for a later turn.
                adNetC.CacheInterstitial(kDefaultLocation);
            }
            RequestFullScreenAds();
        }
        AdsCounter = 1;
    }
}

// The null test comes first, since nothing is held before the first request, after ResetAdStatics
// or off Android. A true answer also lets ShowFullScreenAds use the pointer without checking it
// again.
bool CommonFunctions::isReadyAdNetA_FullScreenAds() { return interstitial && interstitial->IsLoaded(); }

bool CommonFunctions::isReadyAdNetB_FullScreenAds() { return engine::Ads::adNetB().IsReady(AdNetB_fullscreenId); }

bool CommonFunctions::isReadyAdNetA_RewardAds() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void CommonFunctions::HandleOnAdLoaded(const AdObject&, const AdEventArgs&) { Log::Info("OnLoaded banner"); }
void CommonFunctions::HandleOnAdFailedToLoad(const AdObject&, const AdEventArgs&) { Log::Info("OnAdFailedToLoad banner "); }
void CommonFunctions::HandleOnAdOpened(const AdObject&, const AdEventArgs&) { Log::Info("HandleOnAdOpened banner"); }
void CommonFunctions::HandleOnAdClosed(const AdObject&, const AdEventArgs&) { Log::Info("HandleOnAdClosed banner "); }

void CommonFunctions::fullHandleOnAdLoaded(const AdObject&, const AdEventArgs&) { Log::Info("OnLoaded full screen "); }
void CommonFunctions::fullHandleOnAdFailedToLoad(const AdObject&, const AdEventArgs&) {
    Log::Info("OnAdFailedToLoad full screen ");
}
// Mutes through the master volume and leaves the stored sound setting alone, which is what lets
// the close handler restore the right level.
void CommonFunctions::fullHandleOnAdOpened(const AdObject&, const AdEventArgs&) {
    engine::AudioListener::SetVolume(0.0f);
    Log::Info("HandleOnAdOpened full screen ");
}
void CommonFunctions::fullHandleOnAdClosed(const AdObject&, const AdEventArgs&) {
    // Reads the stored setting instead of a remembered volume, so a player who has switched sound
    // off stays muted after the ad.
    RestoreVolume();
    Log::Info("HandleOnAdClosed full screen ");
    // Loads the next interstitial as soon as this one is gone, to give it as much time as possible
    // before the next turn.
    RequestFullScreenAds();
}

void CommonFunctions::HandleRewardBasedVideoLoaded(const AdObject&, const AdEventArgs&) {
    Log::Info("HandleRewardBasedVideoLoaded");
}
void CommonFunctions::HandleRewardBasedVideoFailedToLoad(const AdObject&, const AdEventArgs&) {
    Log::Info("HandleRewardBasedVideoFailedToLoad");
}
void CommonFunctions::HandleRewardBasedVideoOpened(const AdObject&, const AdEventArgs&) {
    Log::Info("HandleRewardBasedVideoOpened");
    engine::AudioListener::SetVolume(0.0f);
}
void CommonFunctions::HandleRewardBasedVideoStarted(const AdObject&, const AdEventArgs&) {
    Log::Info("HandleRewardBasedVideoStarted");
}
// The counterpart of HandleRewardBasedVideoOpened: sound returns to the player's setting, then the
// same object is loaded again.
void CommonFunctions::HandleRewardBasedVideoClosed(const AdObject&, const AdEventArgs&) {
    Log::Info("HandleRewardBasedVideoClosed");
    RestoreVolume();
    RequestRewardVideoAds();
}
void CommonFunctions::HandleRewardBasedVideoRewarded(const AdObject& sender, const engine::Reward& args) {
    // Nothing is granted: the game never offers a rewarded video.
    Log::Info("Rewared  === " + args.Type + " Sender = " + sender.ToString() + " arg = " + args.ToString());
    Log::Info("OnOpernAfterClose");
}

// Releases this class's shares of the banner and the interstitial, but only forgets the rewarded
// video, which the SDK owns. Handlers subscribed to that object are not removed here; initAds does
// that before it subscribes again.
void CommonFunctions::ResetAdStatics() {
    bannerView.reset();
    interstitial.reset();
    rewardBasedVideo = nullptr;
    AdNetA_appId = std::string(BuildConfig::adNetAAppId);
    AdNetA_bannerId = std::string(BuildConfig::adNetABannerId);
    AdNetA_fullScreenId = std::string(BuildConfig::adNetAFullScreenId);
    AdNetA_rewardVideoId = std::string(BuildConfig::adNetARewardVideoId);
    AdNetB_appId = std::string(BuildConfig::adNetBGameId);
    AdNetB_fullscreenId = std::string(BuildConfig::adNetBFullscreenId);
    AdNetB_rewardVideoId = std::string(BuildConfig::adNetBRewardVideoId);
    AdNetCAppId = std::string(BuildConfig::adNetCAppId);
    AdNetCAppSignature = std::string(BuildConfig::adNetCAppSignature);
    // AdNetA leads the first full-screen turn again.
    AdsCounter = 0;
}

}  // namespace courier
