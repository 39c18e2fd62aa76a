// Linear local scale with a factor that grows by Speed per second.
#include "animate/ScaleToKeyFrame.h"

#include "animate/AnimateTime.h"

namespace courier {

// Start records the scale to leave from, and Update mixes from that fixed value with a growing
// fraction, so equal frames change the scale by equal amounts.
void ScaleToKeyFrame::Start() {
    if (engine::Transform* t = Source.get()) StartPos = t->localScale();
    Elapsed = 0;
}

bool ScaleToKeyFrame::Update() {
    engine::Transform* t = Source.get();
    if (!t) return false;
    Elapsed += AnimateTime::delta() * Speed;
    t->SetLocalScale(engine::Math::Mix(StartPos, Destination, Elapsed));
    // One distance over all three axes: 0.03 off on each makes about 0.052, which has not arrived
    // yet.
    if (glm::length(t->localScale() - Destination) < MinArrivalDistance) {
        t->SetLocalScale(Destination);
        return false;
    }
    return true;
}

}  // namespace courier
