// Spins the object in its own space while the level runs.
#include "vehicle/RotateObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "vehicle/DriveState.h"

namespace courier {

void RotateObject::Update() {
    if (DriveState::paused || DriveState::levelStopped) return;
    engine::Vector3 spin(0);
    if (rotaionAxis == "X" || rotaionAxis == "x")
        spin.x = rotationSpeed;
    else if (rotaionAxis == "Y" || rotaionAxis == "y")
        spin.y = rotationSpeed;
    else if (rotaionAxis == "Z" || rotaionAxis == "z")
        spin.z = rotationSpeed;
    else
        return;
    transform().Rotate(spin * engine::Time::deltaTime(), engine::Space::Self);
}

}  // namespace courier
