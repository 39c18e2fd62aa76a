// One seedable generator for the game's random choices.
#include "engine/core/Random.h"

#include "engine/core/Engine.h"
#include "engine/core/RandomState.h"

#include <random>

namespace engine {

namespace {
// All draws advance the current engine's one generator, so a run repeats only with the same seed
// and the same order of calls.
std::mt19937& Gen() { return Engine::Current().random().generator; }
}  // namespace

void Random::InitState(std::uint32_t seed) { Gen().seed(seed); }

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Gen()); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}

}  // namespace engine
