// A computed 2D move for a sprite's owner.
#include "animate/MoveToAnimation2DKeyFrame.h"

#include "animate/AnimateTime.h"

namespace courier {

// Mixes each axis from StartPos by a growing fraction and leaves the result in TargetPos.
bool MoveToAnimation2DKeyFrame::Update() {
    Elapsed += AnimateTime::delta() * Speed;
    TargetPos.x = engine::Math::Mix(StartPos.x, Destination.x, Elapsed);
    TargetPos.y = engine::Math::Mix(StartPos.y, Destination.y, Elapsed);
    // The test is a distance, so longer moves need a larger fraction: 1 unit is near enough past
    // 0.995, 10 units past 0.9995.
    if (glm::length(TargetPos - Destination) < MinArrivalDistance) {
        TargetPos = Destination;
        return false;
    }
    return true;
}

}  // namespace courier
