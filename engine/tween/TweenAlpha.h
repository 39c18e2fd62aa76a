// Where a fade tween reads and writes alpha: the renderer material's main colour, or a text mesh's colour.
#pragma once

#include "engine/core/GameObject.h"

namespace engine {

class TweenAlpha {
public:
    // The present alpha of the object's first renderer with a material or text; false when it has none.
    static bool Read(GameObject& go, float& alpha);
    // Sets alpha on every such renderer of the object, keeping red, green and blue.
    static void Write(GameObject& go, float alpha);
};

}  // namespace engine
