// Feeding a recording to a car.
#include "game/GhostDriver.h"

#include "engine/core/GameObject.h"

namespace courier {

void GhostDriver::ReadInput(CarInput& input) {
    if (reader_.Next(input)) {
        ++fed_;
        return;
    }
    // Past the end: let go of everything the recording held.
    input.accelerate = input.brake = input.turnLeft = input.turnRight = false;
    input.releaseThrottle = input.releaseBody = false;
    if (vanishAtEnd && !left_) {
        left_ = true;
        engine::Destroy(&gameObject());
    }
}

void GhostDriver::FinishLineReached(Car&) {
    if (finishedAt_ < 0) finishedAt_ = fed_;
}

}  // namespace courier
