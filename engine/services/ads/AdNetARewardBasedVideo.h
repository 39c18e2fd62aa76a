// AdNetA's rewarded video: one object for the whole process, loaded again for each ad.
#pragma once

#include "engine/core/Event.h"
#include "engine/services/ads/AdEventArgs.h"
#include "engine/services/ads/AdObject.h"
#include "engine/services/ads/AdRequest.h"
#include "engine/services/ads/Reward.h"

#include <string>

namespace engine {

class AdNetARewardBasedVideo : public AdObject {
public:
    using AdEvent = Event<const AdObject&, const AdEventArgs&>;
    AdEvent OnAdLoaded;
    AdEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;
    AdEvent OnAdStarted;
    Event<const AdObject&, const Reward&> OnAdRewarded;
    AdEvent OnAdClosed;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    std::string ToString() const override { return "AdNetA.RewardBasedVideoAd"; }
};

}  // namespace engine
