// AdNetB's SDK as the game calls it: video placements by name, after an initialisation by game id.
#pragma once

#include <string>

namespace engine {

class AdNetB {
public:
    virtual ~AdNetB() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // True when Show will play an ad.
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
};

}  // namespace engine
