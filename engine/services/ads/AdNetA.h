// AdNetA's SDK as the game calls it: banners, interstitials and the rewarded video by ad unit id.
#pragma once

#include "engine/services/ads/AdNetABannerView.h"
#include "engine/services/ads/AdNetAInterstitial.h"
#include "engine/services/ads/AdNetARewardBasedVideo.h"

#include <memory>
#include <string>

namespace engine {

class AdNetA {
public:
    virtual ~AdNetA() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<AdNetABannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                               AdPosition position) = 0;
    virtual std::shared_ptr<AdNetAInterstitial> CreateInterstitial(const std::string& adUnitId) = 0;
    // The one rewarded-video object of the process.
    virtual AdNetARewardBasedVideo& rewardBasedVideo() = 0;
};

}  // namespace engine
