// What a rewarded video grants when it has been watched.
#pragma once

#include <string>

namespace engine {

struct Reward {
    std::string Type;
    double Amount = 0.0;

    std::string ToString() const;
};

}  // namespace engine
