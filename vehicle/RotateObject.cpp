// Spins the object in its own space while the level runs.
#include "vehicle/RotateObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "vehicle/DriveState.h"

namespace courier {

void RotateObject::Update() {
    if (DriveState::paused || DriveState::levelStopped) return;
    engine::Vector3 spin(0);
    // One letter names the axis (compared as a character: this runs for every prop every frame).
    const char axis = rotaionAxis.size() == 1 ? rotaionAxis[0] : '\0';
    if (axis == 'X' || axis == 'x')
        spin.x = rotationSpeed;
    else if (axis == 'Y' || axis == 'y')
        spin.y = rotationSpeed;
    else if (axis == 'Z' || axis == 'z')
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
