// AdNetB's simulated video placements.
#include "engine/services/ads/SimulatedAdNetB.h"

#include "engine/core/Log.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/AdScheduler.h"
#include "engine/services/ads/Ads.h"

namespace engine {

// Simulates a video network whose one ready flag serves every non-empty placement id. Initialize
// starts the first load, and a scheduled job sets the flag from the configured fill. Show clears
// the flag once the overlay accepts the video, and closing the video starts the next load.
// Scheduled jobs and the overlay callback hold a weak reference to alive_, so after destruction
// they return without touching the object.
SimulatedAdNetB::SimulatedAdNetB() : alive_(std::make_shared<bool>(true)) {}
SimulatedAdNetB::~SimulatedAdNetB() = default;

void SimulatedAdNetB::Initialize(const std::string& gameId, bool testMode) {
    if (initialized_) return;  // the SDK initialises once per process
    gameId_ = gameId;
    testMode_ = testMode;
    initialized_ = true;
    Load();
}

void SimulatedAdNetB::Load() {
    if (loading_) return;
    loading_ = true;
    // The settings are read when the load starts, so a later change to them affects the next load
    // and not this one.
    const AdNetSettings& s = Ads::config()[AdNetwork::AdNetB];
    std::weak_ptr<bool> alive = alive_;
    AdScheduler::Schedule(s.delay, [this, alive, fills = s.enabled && s.fill] {
        if (alive.expired()) return;
        loading_ = false;
        ready_ = fills;
    });
}

bool SimulatedAdNetB::IsReady(const std::string& placementId) const {
    return initialized_ && ready_ && !placementId.empty();
}

void SimulatedAdNetB::Show(const std::string& placementId) {
    if (!IsReady(placementId)) {
        Log::Warning("AdNetB: placement \"" + placementId + "\" is not ready; nothing shown");
        return;
    }
    AdOverlay::Showing s;
    s.network = AdNetwork::AdNetB;
    s.kind = "video";
    std::weak_ptr<bool> alive = alive_;
    // The placement fetches its next video once this one is closed.
    s.onClosed = [this, alive] {
        if (!alive.expired()) Load();
    };
    if (!AdOverlay::Present(std::move(s))) return;
    ready_ = false;
    ++shows_;
}

}  // namespace engine
