// AdNetA without a network: loads end after the configured delay with the configured fill, and a
// shown interstitial or rewarded video is the full-screen overlay.
#pragma once

#include "engine/services/ads/AdNetA.h"

#include <memory>
#include <string>

namespace engine {

class SimulatedAdNetA : public AdNetA {
public:
    SimulatedAdNetA();
    ~SimulatedAdNetA() override;

    void Initialize(const std::string& appId) override;
    std::shared_ptr<AdNetABannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) override;
    std::shared_ptr<AdNetAInterstitial> CreateInterstitial(const std::string& adUnitId) override;
    AdNetARewardBasedVideo& rewardBasedVideo() override;

    const std::string& appId() const { return appId_; }
    int initializeCount() const { return initializeCount_; }

private:
    std::string appId_;
    int initializeCount_ = 0;
    std::shared_ptr<AdNetARewardBasedVideo> rewarded_;
};

}  // namespace engine
