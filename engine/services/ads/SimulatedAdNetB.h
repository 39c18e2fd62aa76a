// AdNetB without a network: after Initialize its video placements load with the configured delay
// and fill; a shown video is the full-screen overlay, and the placement loads again once it closes.
#pragma once

#include "engine/services/ads/AdNetB.h"

#include <memory>
#include <string>

namespace engine {

class SimulatedAdNetB : public AdNetB {
public:
    SimulatedAdNetB();
    ~SimulatedAdNetB() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int showCount() const { return shows_; }

private:
    void Load();

    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
    bool ready_ = false;
    bool loading_ = false;
    int shows_ = 0;
    std::shared_ptr<bool> alive_;  // jobs of a replaced SDK find it gone
};

}  // namespace engine
