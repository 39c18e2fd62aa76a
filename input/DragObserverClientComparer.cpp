// The touch targets' ordering key: the world z of their transforms.
#include "input/DragObserverClientComparer.h"

#include "engine/core/Transform.h"
#include "input/ObserverCollider.h"

namespace courier {

float DragObserverClientComparer::Key(const ObserverCollider& c) {
    const engine::Transform* t = c.Trans();
    return (t ? *t : c.transform()).position().z;
}

}  // namespace courier
