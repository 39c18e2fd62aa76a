// AdNetC without a network: a cached interstitial arrives after the configured delay and fill; a
// shown one is the full-screen overlay and is used up.
#pragma once

#include "engine/services/ads/AdNetC.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class SimulatedAdNetC : public AdNetC {
public:
    SimulatedAdNetC();
    ~SimulatedAdNetC() override;

    void CacheInterstitial(std::string_view location) override;
    bool HasInterstitial(std::string_view location) const override;
    void ShowInterstitial(std::string_view location) override;

    int cacheCount() const { return caches_; }
    int showCount() const { return shows_; }

private:
    enum class State { Empty, Loading, Cached };
    std::map<std::string, State, std::less<>> locations_;
    int caches_ = 0;
    int shows_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
