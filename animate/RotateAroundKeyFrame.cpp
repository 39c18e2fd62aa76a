// Approach of a driven angle, applied as steps of rotation about a point.
#include "animate/RotateAroundKeyFrame.h"

#include "animate/AnimateTime.h"

#include <cmath>

namespace courier {

// Drives an angle from the local z angle found at Start towards EndAngle and turns the transform
// by each change in it, so the single turns add up to the whole difference.
void RotateAroundKeyFrame::Start() {
    if (engine::Transform* t = Source.get()) curAngle = lastAngle = t->localEulerAngles().z;
    Elapsed = 0;
}

bool RotateAroundKeyFrame::Update() {
    engine::Transform* t = Source.get();
    if (!t) return false;
    curAngle = engine::Math::Mix(curAngle, EndAngle, AnimateTime::delta() * Speed);
    if (std::fabs(curAngle - EndAngle) < MinArrivalDistance) {
        // The rest is measured from lastAngle, the angle applied so far: with 89.994 applied,
        // curAngle at 89.9952 and an end of 90, this turns 0.006.
        t->RotateAround(Point, Around, EndAngle - lastAngle);
        lastAngle = curAngle = EndAngle;
        return false;
    }
    t->RotateAround(Point, Around, curAngle - lastAngle);
    lastAngle = curAngle;
    return true;
}

}  // namespace courier
