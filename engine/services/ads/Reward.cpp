// The reward's text form for logs.
#include "engine/services/ads/Reward.h"

#include <sstream>

namespace engine {

std::string Reward::ToString() const {
    std::ostringstream s;
    s << "Reward(" << Type << ", " << Amount << ")";
    return s.str();
}

}  // namespace engine
