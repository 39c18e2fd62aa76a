// Rectangle containment.
#include "engine/math/Rect.h"

#include <algorithm>

namespace engine {

// Sorts the edges first, so negative sizes work; the lower edges are inside, the upper ones
// outside.
bool Rect::Contains(const Vector2& p) const {
    const float x0 = std::min(x, xMax()), x1 = std::max(x, xMax());
    const float y0 = std::min(y, yMax()), y1 = std::max(y, yMax());
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

}  // namespace engine
