// The touch targets' ordering key: the world z of their transforms.
#include "input/DragObserverClientComparer.h"

#include "engine/core/Transform.h"
#include "input/ObserverCollider.h"

namespace courier {

int DragObserverClientComparer::Compare(const ObserverCollider& a, const ObserverCollider& b) const {
    return CompareKeys(a.transform().position().z, b.transform().position().z);
}

}  // namespace courier
