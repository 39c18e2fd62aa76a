// Linear fade of a material colour.
#include "animate/ColorLerp.h"

#include "animate/AnimateTime.h"
#include "engine/render/Material.h"

namespace courier {

// Blends a material from the colour it has at Start to Destination, with Elapsed holding progress
// as a fraction.
void ColorLerp::Start() {
    Elapsed = 0;
    if (Target) StartColor = Target->color();
    Destination.a = 1;
    IsPlaying = true;
}

bool ColorLerp::Update() {
    if (!Target) return false;
    Elapsed += AnimateTime::delta() * Speed;
    // Progress past 0.995 counts as arrived, so Speed 2 takes about half a second.
    if (1 - Elapsed < MinArrivalDistance) {
        Target->SetColor(Destination);
        IsPlaying = false;
        return false;
    }
    Target->SetColor(engine::Color::Lerp(StartColor, Destination, Elapsed));
    return IsPlaying;
}

}  // namespace courier
