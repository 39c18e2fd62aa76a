// The menu van's drive along the horizon.
#include "scenes/DriveAcross.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace courier {

void DriveAcross::Update() {
    engine::Vector3 p = transform().localPosition();
    p.x += speed * engine::Time::deltaTime();
    if (p.x > toX) p.x = fromX;
    transform().SetLocalPosition(p);
}

}  // namespace courier
