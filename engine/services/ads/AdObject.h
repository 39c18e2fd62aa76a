// What every ad object of an SDK is: something its events name as the sender.
#pragma once

#include <string>

namespace engine {

class AdObject {
public:
    virtual ~AdObject() = default;
    // The sender's text form in handler logs, e.g. "AdNetA.InterstitialAd".
    virtual std::string ToString() const = 0;
};

}  // namespace engine
