// The ad SDKs the game calls, one per network. Simulated ones until a real SDK is set in their place.
#pragma once

#include "engine/services/ads/AdNetA.h"
#include "engine/services/ads/AdNetB.h"
#include "engine/services/ads/AdNetC.h"
#include "engine/services/ads/AdsConfig.h"

#include <memory>

namespace engine {

class Ads {
public:
    static AdNetA& adNetA();
    static AdNetB& adNetB();
    static AdNetC& adNetC();
    // Puts another SDK in a network's place; null puts a fresh simulated one back.
    static void SetAdNetA(std::unique_ptr<AdNetA> sdk);
    static void SetAdNetB(std::unique_ptr<AdNetB> sdk);
    static void SetAdNetC(std::unique_ptr<AdNetC> sdk);

    // How the simulated networks behave from now on (loads already under way keep their outcome).
    static void Configure(const AdsConfig& config);
    static const AdsConfig& config();

    // Adds the frame hooks: the SDKs' background work and the overlay's input after the devices
    // have been read, the banner and overlay in the GUI pass. Again after FrameLoop::ClearHooks;
    // twice adds them once.
    static void Install();
    static void Shutdown();
    // Fresh simulated networks with default settings; nothing pending, shown or tracked.
    static void Reset();
};

}  // namespace engine
