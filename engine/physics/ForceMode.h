// How a force given to a rigid body is applied.
#pragma once

namespace engine {

enum class ForceMode {
    Force,           // continuous, mass-dependent: accumulated and applied over the next step (N)
    Acceleration,    // continuous, mass-independent (units/s²)
    Impulse,         // instant, mass-dependent (N·s)
    VelocityChange,  // instant, mass-independent (units/s)
};

}  // namespace engine
