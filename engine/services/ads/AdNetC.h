// AdNetC's SDK as the game calls it: interstitials cached at a location, the default one in practice.
#pragma once

#include <string_view>

namespace engine {

class AdNetC {
public:
    static constexpr std::string_view DefaultLocation = "Default";

    virtual ~AdNetC() = default;
    // Starts loading in the background.
    virtual void CacheInterstitial(std::string_view location) = 0;
    virtual bool HasInterstitial(std::string_view location) const = 0;
    virtual void ShowInterstitial(std::string_view location) = 0;
};

}  // namespace engine
