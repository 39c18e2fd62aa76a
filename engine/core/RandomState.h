// The game's one random generator; it starts from the same seed in every run.
#pragma once

#include <random>

namespace engine {

struct RandomState {
    std::mt19937 generator{12345u};
};

}  // namespace engine
