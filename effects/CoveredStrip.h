// Bottom-anchored interface kept above the strip that covers the screen's bottom (the ad banner).
#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"

#include <vector>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace courier {

// The strip is engine::Screen::covered(). Aspect positioning still sets each object's x; this only
// raises a group, all of it by the same amount, so that none of its shown objects overlaps the strip.
class CoveredStrip {
public:
    // Space kept between the strip's top and the lowest raised object, pixels.
    static constexpr float kGapPixels = 6.0f;

    // The object's on-screen rectangle (its own and its active children's renderers, through the
    // camera that draws its layer), pixels from the bottom left, not clipped to the screen. False
    // when it has no renderer or no camera draws it.
    static bool ScreenRect(const engine::GameObject& go, engine::Rect& rect);
    // World units the group must rise; 0 when nothing covers the screen or no shown member overlaps.
    static float LiftFor(const std::vector<engine::Transform*>& group);
    // Raises every member (shown or not, so that a re-layout keeps the group together) by LiftFor.
    static float Lift(const std::vector<engine::Transform*>& group);
    // World units an open popup must rise to stand in the room between the strip's top and the
    // screen's top, centred there (or, in a room too low for it, with its bottom clear of the
    // strip); 0 when nothing covers the screen, the strip is beside it or it is clear already.
    // `outline` is the open popup's outline, world units about `at` (its position); `layer` the
    // layer it is drawn on.
    static float PopupLiftFor(const engine::Vector3& at, const engine::Rect& outline, int layer);
    // Whether two pixel rectangles share more than an edge.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b);
};

}  // namespace courier
