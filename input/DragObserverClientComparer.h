// Orders touch targets by the world z of their transforms, nearest the camera first.
#pragma once

#include <cmath>

namespace courier {

class ObserverCollider;

class DragObserverClientComparer {
public:
    // -1, 0 or 1. A NaN key sorts below every number; two NaNs are equal.
    static int CompareKeys(float a, float b) {
        const bool na = std::isnan(a), nb = std::isnan(b);
        if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // The key: the world z of the target's transform position.
    static float Key(const ObserverCollider& c);
    int Compare(const ObserverCollider& a, const ObserverCollider& b) const { return CompareKeys(Key(a), Key(b)); }
    // Strict ordering for std::sort.
    bool operator()(const ObserverCollider& a, const ObserverCollider& b) const { return Compare(a, b) < 0; }
};

}  // namespace courier
