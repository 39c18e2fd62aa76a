// AdNetA's banner: loads in the background and, once shown, stays at its place on every screen.
#pragma once

#include "engine/core/Event.h"
#include "engine/services/ads/AdEventArgs.h"
#include "engine/services/ads/AdObject.h"
#include "engine/services/ads/AdRequest.h"

namespace engine {

// The network's standard banner is 320 x 50 density-independent pixels.
enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

class AdNetABannerView : public AdObject {
public:
    using AdEvent = Event<const AdObject&, const AdEventArgs&>;
    AdEvent OnAdLoaded;
    AdEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;
    AdEvent OnAdClosed;

    // The outcome arrives later as OnAdLoaded or OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Visible from when it has loaded (at once if it has).
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isVisible() const = 0;  // loaded and shown

    std::string ToString() const override { return "AdNetA.BannerView"; }
};

}  // namespace engine
