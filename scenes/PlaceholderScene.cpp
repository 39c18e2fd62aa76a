// An almost empty scene (a camera over a ground plane) for tests and benchmarks that need a scene
// with nothing of the game in it, e.g. to leave a screen.
#include "engine/core/GameObject.h"

namespace courier {

void BuildPlaceholderScene() {
    engine::GameObject::Create("Main Camera");
    engine::GameObject::Create("Ground");
}

}  // namespace courier
