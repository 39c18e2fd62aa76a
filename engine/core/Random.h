// Seedable random numbers for the game (one generator, main thread only).
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    static float value();                    // [0, 1]
    static float Range(float min, float max);  // [min, max]
    static int Range(int min, int max);        // [min, max), max excluded; min when max <= min
};

}  // namespace engine
