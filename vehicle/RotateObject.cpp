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
    // The same turn every frame at a steady frame rate: its quaternion is kept (as Rotate would
    // make it) rather than made again.
    const engine::Vector3 step = spin * engine::Time::deltaTime();
    if (step != lastStep_) {
        lastStep_ = step;
        lastTurn_ = engine::Math::EulerToQuaternion(step);
    }
    engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * lastTurn_);
}

}  // namespace courier
