// The GUI pass's current settings; default member values are the start of every GUI pass.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/TextMesh.h"

namespace engine {

struct GUIState {
    Color color{1, 1, 1, 1};
    int depth = 0;
    int fontSize = 16;  // pixels per em
    TextAnchor labelAlignment = TextAnchor::UpperLeft;
};

}  // namespace engine
