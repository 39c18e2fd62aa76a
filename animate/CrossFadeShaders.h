// The two sprite shaders the texture cross-fades switch between, found once by name.
#pragma once

namespace engine {
class Shader;
}

namespace courier {

class CrossFadeShaders {
public:
    // "2D/Zbuf/UnlitAlphaMulti": _MainTex x _Color blended to _SubTex x _SubColor by _SubColor's alpha.
    static const engine::Shader* multi();
    // "2D/Zbuf/UnlitAlphaColoring": _MainTex x _Color.
    static const engine::Shader* coloring();
};

}  // namespace courier
