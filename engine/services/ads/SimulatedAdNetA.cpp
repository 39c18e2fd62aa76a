// AdNetA's simulated banner, interstitial and rewarded video.
#include "engine/services/ads/SimulatedAdNetA.h"

#include "engine/core/Log.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/AdScheduler.h"
#include "engine/services/ads/Ads.h"

namespace engine {

namespace {

// Simulates ad loads and showings with timers and settings. A load fixes its outcome when it
// starts, then reports it through events when AdScheduler runs the job on a later frame. Showing
// an interstitial or rewarded video hands AdOverlay callbacks that raise the opening and closing
// events, while a banner only keeps flags. Scheduled jobs hold weak pointers and shown ads strong
// ones, so an ad released while loading raises nothing and one on screen lives until it closes.
const AdNetSettings& Settings() { return Ads::config()[AdNetwork::AdNetA]; }

// The outcome a load started now will have: empty when it fills, else the failure's reason.
std::string LoadFailure() {
    const AdNetSettings& s = Settings();
    if (!s.enabled) return "AdNetA is off";
    return s.fill ? std::string() : "No fill";
}

// Show and LoadAd may come in either order: visibility needs both flags, so a banner shown early
// becomes visible once its load fills. A later load that fails leaves loaded_ as it was.
class SimBanner final : public AdNetABannerView, public std::enable_shared_from_this<SimBanner> {
public:
    void LoadAd(const AdRequest&) override {
        std::weak_ptr<SimBanner> weak = shared_from_this();
        // The failure text is worked out and captured here, so a Configure call during the delay
        // doesn't change this load's outcome.
        AdScheduler::Schedule(Settings().delay, [weak, failure = LoadFailure()] {
            const auto self = weak.lock();  // a banner the game let go of loads nothing
            if (!self) return;
            if (failure.empty()) {
                self->loaded_ = true;
                self->OnAdLoaded.Raise(*self, AdEventArgs{});
            } else {
                self->OnAdFailedToLoad.Raise(*self, AdEventArgs{failure});
            }
        });
    }
    void Show() override { shown_ = true; }
    void Hide() override { shown_ = false; }
    bool isLoaded() const override { return loaded_; }
    bool isVisible() const override { return loaded_ && shown_; }

private:
    bool loaded_ = false;
    bool shown_ = false;
};

// Goes from New through Loading and Loaded to Used; after Failed, LoadAd may be tried again. It
// must be owned by a shared_ptr, as shared_from_this throws otherwise.
class SimInterstitial final : public AdNetAInterstitial, public std::enable_shared_from_this<SimInterstitial> {
public:
    void LoadAd(const AdRequest&) override {
        if (state_ == State::Loading || state_ == State::Loaded || state_ == State::Used) {
            Log::Warning("AdNetA: an interstitial loads once; make a new one for the next ad");
            return;
        }
        state_ = State::Loading;
        std::weak_ptr<SimInterstitial> weak = shared_from_this();
        AdScheduler::Schedule(Settings().delay, [weak, failure = LoadFailure()] {
            const auto self = weak.lock();
            if (!self) return;
            if (failure.empty()) {
                // Set before the event, so a handler can call Show at once.
                self->state_ = State::Loaded;
                self->OnAdLoaded.Raise(*self, AdEventArgs{});
            } else {
                self->state_ = State::Failed;
                self->OnAdFailedToLoad.Raise(*self, AdEventArgs{failure});
            }
        });
    }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override {
        if (state_ != State::Loaded) {
            Log::Warning("AdNetA: the interstitial is not loaded; nothing shown");
            return;
        }
        // The overlay holds the ad until it closes, so its events outlive the game's handle.
        const std::shared_ptr<SimInterstitial> self = shared_from_this();
        AdOverlay::Showing s;
        s.network = AdNetwork::AdNetA;
        s.kind = "interstitial";
        s.onOpened = [self] { self->OnAdOpening.Raise(*self, AdEventArgs{}); };
        s.onClosed = [self] { self->OnAdClosed.Raise(*self, AdEventArgs{}); };
        // Present refuses while another ad is queued or up; the state then stays Loaded and Show
        // can be tried again.
        if (AdOverlay::Present(std::move(s))) state_ = State::Used;
    }

private:
    enum class State { New, Loading, Loaded, Failed, Used };
    State state_ = State::New;
};

// Keeps two flags rather than a one-way state, since the same object loads again after a showing.
// LoadAd returns silently while a load is pending or a video is ready.
class SimRewardedVideo final : public AdNetARewardBasedVideo, public std::enable_shared_from_this<SimRewardedVideo> {
public:
    void LoadAd(const AdRequest&, const std::string&) override {
        if (loading_ || loaded_) return;  // one video at a time, as the SDK keeps it
        loading_ = true;
        std::weak_ptr<SimRewardedVideo> weak = shared_from_this();
        AdScheduler::Schedule(Settings().delay, [weak, failure = LoadFailure()] {
            const auto self = weak.lock();
            if (!self) return;
            // Cleared before the events, so a failure handler can start the next load from inside
            // the callback.
            self->loading_ = false;
            if (failure.empty()) {
                self->loaded_ = true;
                self->OnAdLoaded.Raise(*self, AdEventArgs{});
            } else {
                self->OnAdFailedToLoad.Raise(*self, AdEventArgs{failure});
            }
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) {
            Log::Warning("AdNetA: the rewarded video is not loaded; nothing shown");
            return;
        }
        const std::shared_ptr<SimRewardedVideo> self = shared_from_this();
        AdOverlay::Showing s;
        s.network = AdNetwork::AdNetA;
        s.kind = "rewarded video";
        s.onOpened = [self] {
            self->OnAdOpening.Raise(*self, AdEventArgs{});
            self->OnAdStarted.Raise(*self, AdEventArgs{});
        };
        // Watched to the close button: the reward, then the close.
        s.onClosed = [self] {
            self->OnAdRewarded.Raise(*self, Reward{"coins", 10.0});
            self->OnAdClosed.Raise(*self, AdEventArgs{});
        };
        // Giving up the loaded video as soon as it is queued lets the game load the next one while
        // this one is on screen.
        if (AdOverlay::Present(std::move(s))) loaded_ = false;
    }

private:
    bool loading_ = false;
    bool loaded_ = false;
};

}  // namespace

// Held by shared_ptr so the overlay's callbacks can keep the video alive if this SDK is replaced
// during a showing.
SimulatedAdNetA::SimulatedAdNetA() : rewarded_(std::make_shared<SimRewardedVideo>()) {}
SimulatedAdNetA::~SimulatedAdNetA() = default;

// Records the id and counts the calls; the ads here load whether or not it has run.
void SimulatedAdNetA::Initialize(const std::string& appId) {
    appId_ = appId;
    ++initializeCount_;
}

std::shared_ptr<AdNetABannerView> SimulatedAdNetA::CreateBannerView(const std::string&, AdSize, AdPosition) {
    auto banner = std::make_shared<SimBanner>();
    // The strip gets the banner at creation, before anything has loaded; the ad unit, size and
    // position are not used.
    AdBannerStrip::Track(banner);
    return banner;
}

std::shared_ptr<AdNetAInterstitial> SimulatedAdNetA::CreateInterstitial(const std::string&) {
    return std::make_shared<SimInterstitial>();
}

AdNetARewardBasedVideo& SimulatedAdNetA::rewardBasedVideo() { return *rewarded_; }

}  // namespace engine
