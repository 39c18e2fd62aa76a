// Who drives a car: fills its input every physics step and hears when it reaches the finish line.
#pragma once

#include "engine/core/Component.h"
#include "vehicle/CarInput.h"

namespace courier {

class Car;

// Sits next to the Car on the vehicle's root object; the car finds it at creation. The game
// provides the player's driver; a car without one steps with whatever its input holds.
class CarDriver : public engine::Component {
public:
    // Called at the start of every physics step of the car, before the car reads `input`.
    virtual void ReadInput(CarInput& input) = 0;
    // The car collided with an object tagged "finishline" (every such collision, not only the first).
    virtual void FinishLineReached(Car& car) = 0;
};

}  // namespace courier
