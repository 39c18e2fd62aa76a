// The installed ad SDKs, their settings and their frame hooks.
#include "engine/services/ads/Ads.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "engine/services/ads/AdOverlay.h"
#include "engine/services/ads/AdScheduler.h"
#include "engine/services/ads/SimulatedAdNetA.h"
#include "engine/services/ads/SimulatedAdNetB.h"
#include "engine/services/ads/SimulatedAdNetC.h"

namespace engine {

namespace {

// Holds one SDK per network and ties their background work to the frame loop. An SDK is created at
// its first use, and replacing or resetting it destroys the old object, so a reference from an
// accessor must not be kept across those calls. Each frame the poll hook runs due jobs and then
// the overlay's input, and the GUI hook draws banner and overlay.
struct AdsState {
    std::unique_ptr<AdNetA> a;
    std::unique_ptr<AdNetB> b;
    std::unique_ptr<AdNetC> c;
    AdsConfig config;
    int pollHook = 0;
    int guiHook = 0;
};

AdsState& S() {
    static AdsState s;
    return s;
}

// After the devices and the script have fed the frame (they run at orders up to 200).
constexpr int kPollOrder = 600;
// After every OnGUI, before the GUI pass ends (at 1000000).
constexpr int kGuiOrder = 900000;

}  // namespace

AdNetA& Ads::adNetA() {
    if (!S().a) S().a = std::make_unique<SimulatedAdNetA>();
    return *S().a;
}
AdNetB& Ads::adNetB() {
    if (!S().b) S().b = std::make_unique<SimulatedAdNetB>();
    return *S().b;
}
AdNetC& Ads::adNetC() {
    if (!S().c) S().c = std::make_unique<SimulatedAdNetC>();
    return *S().c;
}

void Ads::SetAdNetA(std::unique_ptr<AdNetA> sdk) { S().a = std::move(sdk); }
void Ads::SetAdNetB(std::unique_ptr<AdNetB> sdk) { S().b = std::move(sdk); }
void Ads::SetAdNetC(std::unique_ptr<AdNetC> sdk) { S().c = std::move(sdk); }

void Ads::Configure(const AdsConfig& config) { S().config = config; }
const AdsConfig& Ads::config() { return S().config; }

void Ads::Install() {
    AdsState& s = S();
    FrameLoop::RemoveHook(s.pollHook);
    FrameLoop::RemoveHook(s.guiHook);
    s.pollHook = FrameLoop::AddHook(FramePhase::PollInput, [] {
        AdScheduler::Tick();
        AdOverlay::Tick();
        // The interface keeps clear of the banner while it shows.
        Rect covered(0, 0, 0, 0);
        if (AdBannerStrip::visible()) {
            const Rect r = AdBannerStrip::rect();  // GUI pixels, top left
            covered = Rect(r.x, static_cast<float>(Screen::height()) - r.yMax(), r.width, r.height);
        }
        Screen::SetCovered(covered);
    }, kPollOrder);
    s.guiHook = FrameLoop::AddHook(FramePhase::GUI, [] {
        AdBannerStrip::Draw();
        AdOverlay::Draw();
    }, kGuiOrder);
}

void Ads::Shutdown() {
    AdsState& s = S();
    FrameLoop::RemoveHook(s.pollHook);
    FrameLoop::RemoveHook(s.guiHook);
    s.pollHook = s.guiHook = 0;
}

void Ads::Reset() {
    AdsState& s = S();
    // Pending jobs and the overlay's callbacks are dropped unrun, so no close event is raised. The
    // frame hooks stay installed.
    AdScheduler::Reset();
    AdOverlay::Reset();
    AdBannerStrip::Reset();
    s.a.reset();
    s.b.reset();
    s.c.reset();
    s.config = AdsConfig{};
}

}  // namespace engine
