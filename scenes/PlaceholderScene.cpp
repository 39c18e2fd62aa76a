// A stand-in first scene: a camera over a ground plane, until the game's own screens exist.
#include "engine/core/GameObject.h"

namespace courier {

void BuildPlaceholderScene() {
    engine::GameObject::Create("Main Camera");
    engine::GameObject::Create("Ground");
}

}  // namespace courier
