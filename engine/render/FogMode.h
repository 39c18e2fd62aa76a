// How fog thickens with distance.
#pragma once

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

}  // namespace engine
