// The argument of an ad event: empty for most, the reason for a failed load.
#pragma once

#include <string>

namespace engine {

struct AdEventArgs {
    std::string Message;  // why a load failed; empty otherwise

    std::string ToString() const { return Message.empty() ? "AdEventArgs" : "AdEventArgs(" + Message + ")"; }
};

}  // namespace engine
