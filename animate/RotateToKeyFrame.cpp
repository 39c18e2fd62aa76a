// Spherical local turn with a factor that grows by Speed per second.
#include "animate/RotateToKeyFrame.h"

#include "animate/AnimateTime.h"

namespace courier {

// Start keeps the rotation the turn begins from, and each Update interpolates from that fixed
// start, not from the current rotation, so equal frames turn by equal steps.
void RotateToKeyFrame::Start() {
    if (engine::Transform* t = Source.get()) StartPos = t->localRotation();
    Elapsed = 0;
}

bool RotateToKeyFrame::Update() {
    engine::Transform* t = Source.get();
    if (!t) return false;
    // A fraction, not seconds: with Speed 0.5, four frames of 0.1 bring it to 0.2.
    Elapsed += AnimateTime::delta() * Speed;
    t->SetLocalRotation(engine::Math::Slerp(StartPos, Destination, Elapsed));
    if (engine::Math::Angle(t->localRotation(), Destination) < MinArrivalDistance) {
        t->SetLocalRotation(Destination);
        return false;
    }
    return true;
}

}  // namespace courier
