// Orders ray hits by the z of their hit points, least first.
#pragma once

#include "engine/physics/RaycastHit.h"
#include "input/DragObserverClientComparer.h"

namespace courier {

class RaycastHitComparer {
public:
    // -1, 0 or 1; NaN below every number, as the target ordering does.
    int Compare(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
        return DragObserverClientComparer::CompareKeys(a.point.z, b.point.z);
    }
    bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const { return Compare(a, b) < 0; }
};

}  // namespace courier
