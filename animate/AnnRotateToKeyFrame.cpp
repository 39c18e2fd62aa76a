// Approach of a sprite's driven value.
#include "animate/AnnRotateToKeyFrame.h"

#include "animate/AnimateTime.h"
#include "engine/math/Math.h"

#include <cmath>

namespace courier {

// Moves a value towards Destination by a share of the remaining gap each update, then snaps to it
// within 0.05.
void AnnRotateToKeyFrame::Start() {
    Elapsed = 0;
    Current = StartPos;
}

bool AnnRotateToKeyFrame::Update() {
    Animation2D* sprite = Source.get();
    if (!sprite) return false;
    const float step = AnimateTime::delta() * Speed;
    Elapsed += step;
    // Blending from Current, not StartPos, slows the approach: from 0 to 10 with step 0.5, it
    // gives 5, then 7.5.
    Current = engine::Math::Mix(Current, Destination, step);
    const bool arrived = std::fabs(Current - Destination) < MinArrivalDistance;
    if (arrived) Current = Destination;
    sprite->SetFrame();
    return !arrived;
}

}  // namespace courier
