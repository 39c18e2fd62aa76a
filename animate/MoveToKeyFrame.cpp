// Linear local move with a factor that grows by Speed per second.
#include "animate/MoveToKeyFrame.h"

#include "animate/AnimateTime.h"

namespace courier {

void MoveToKeyFrame::Start() {
    if (engine::Transform* t = Source.get()) StartPos = t->localPosition();
    Elapsed = 0;
    isPlaying = true;
}

bool MoveToKeyFrame::Update() {
    engine::Transform* t = Source.get();
    if (!t) return false;  // the object is gone: nothing left to move
    Elapsed += AnimateTime::delta() * Speed;
    if (Elapsed > 1.0f) {
        isPlaying = false;
        Elapsed = 1.0f;
    }
    t->SetLocalPosition(engine::Math::Mix(StartPos, Destination, Elapsed));
    return isPlaying;
}

}  // namespace courier
