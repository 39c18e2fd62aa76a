// AdNetC's simulated cached interstitials.
#include "engine/services/ads/SimulatedAdNetC.h"

#include "engine/core/Log.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/AdScheduler.h"
#include "engine/services/ads/Ads.h"

namespace engine {

// Simulates interstitials cached per location, each moving from Empty to Loading to Cached and
// back to Empty once shown. CacheInterstitial starts a load only from Empty, so repeated requests
// don't pile up. Scheduled jobs check a weak reference to alive_ before using the object, which
// may be gone by then.
SimulatedAdNetC::SimulatedAdNetC() : alive_(std::make_shared<bool>(true)) {}
SimulatedAdNetC::~SimulatedAdNetC() = default;

void SimulatedAdNetC::CacheInterstitial(std::string_view location) {
    auto it = locations_.find(location);
    if (it == locations_.end()) it = locations_.emplace(std::string(location), State::Empty).first;
    if (it->second != State::Empty) return;  // cached or on its way
    it->second = State::Loading;
    ++caches_;
    const AdNetSettings& s = Ads::config()[AdNetwork::AdNetC];
    std::weak_ptr<bool> alive = alive_;
    // The job captures a string copy of the location, because the caller's view may not outlive
    // the delay. A load without fill returns the location to Empty, so it can be requested again.
    AdScheduler::Schedule(s.delay, [this, alive, where = it->first, fills = s.enabled && s.fill] {
        if (alive.expired()) return;
        locations_[where] = fills ? State::Cached : State::Empty;
    });
}

bool SimulatedAdNetC::HasInterstitial(std::string_view location) const {
    const auto it = locations_.find(location);
    return it != locations_.end() && it->second == State::Cached;
}

void SimulatedAdNetC::ShowInterstitial(std::string_view location) {
    if (!HasInterstitial(location)) {
        Log::Warning("AdNetC: no interstitial cached at \"" + std::string(location) + "\"; nothing shown");
        return;
    }
    AdOverlay::Showing s;
    s.network = AdNetwork::AdNetC;
    s.kind = "interstitial";
    if (!AdOverlay::Present(std::move(s))) return;
    locations_.find(location)->second = State::Empty;
    ++shows_;
}

}  // namespace engine
