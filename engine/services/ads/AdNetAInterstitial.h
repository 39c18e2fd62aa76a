// AdNetA's interstitial: one load, one showing; the game makes a new one for the next ad.
#pragma once

#include "engine/core/Event.h"
#include "engine/services/ads/AdEventArgs.h"
#include "engine/services/ads/AdObject.h"
#include "engine/services/ads/AdRequest.h"

namespace engine {

class AdNetAInterstitial : public AdObject {
public:
    using AdEvent = Event<const AdObject&, const AdEventArgs&>;
    AdEvent OnAdLoaded;
    AdEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;  // the ad covers the game
    AdEvent OnAdClosed;   // the player dismissed it

    virtual void LoadAd(const AdRequest& request) = 0;
    // True only when Show will display it.
    virtual bool IsLoaded() const = 0;
    // Covers the screen when loaded; does nothing otherwise.
    virtual void Show() = 0;

    std::string ToString() const override { return "AdNetA.InterstitialAd"; }
};

}  // namespace engine
