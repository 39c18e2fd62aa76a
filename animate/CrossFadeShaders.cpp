// Shader look-ups for the cross-fades.
#include "animate/CrossFadeShaders.h"

#include "engine/render/Shader.h"

namespace courier {

// Each shader is looked up by name on the first call; later calls return that same result,
// whatever the look-up gave.
const engine::Shader* CrossFadeShaders::multi() {
    static const engine::Shader* s = engine::Shader::Find("2D/Zbuf/UnlitAlphaMulti");
    return s;
}

const engine::Shader* CrossFadeShaders::coloring() {
    static const engine::Shader* s = engine::Shader::Find("2D/Zbuf/UnlitAlphaColoring");
    return s;
}

}  // namespace courier
