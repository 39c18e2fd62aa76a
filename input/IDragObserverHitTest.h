// What the touch tracker asks to find the target under a finger.
#pragma once

#include "engine/math/Math.h"

namespace courier {

class ObserverCollider;

class IDragObserverHitTest {
public:
    virtual ~IDragObserverHitTest() = default;
    // `position` holds the finger's screen point in pixels (z = 0) on entry; the tester may rewrite
    // it (the default one leaves the world point there) and the tracker keeps what it leaves.
    // Returns the target under the point, or null.
    virtual ObserverCollider* HitTest(engine::Vector3& position) = 0;
};

}  // namespace courier
