// The built-in shaders, found by name; each declares its properties and how it draws.
#pragma once

#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the GL back end runs for a shader. The null back end only counts.
enum class ShaderKind {
    Standard,          // lit: sun, ambient, fog, shadows; _Color x _MainTex x vertex colour
    UnlitColor,        // _Color
    UnlitTexture,      // _MainTex x _Color, opaque
    UnlitTransparent,  // _MainTex x _Color x vertex colour, alpha blended
    AlphaMulti,        // "2D/Zbuf/UnlitAlphaMulti": cross-fade of _MainTex and _SubTex
    AlphaColoring,     // "2D/Zbuf/UnlitAlphaColoring": _MainTex x _Color, alpha blended, depth write
    AlphaOpacity,      // "2D/UnlitAlpha Opacity": _MainTex x _Color, alpha blended, no depth write
    Skybox,            // vertical gradient: _SkyTint (top), _HorizonColor, _GroundColor (below)
    Text,              // glyph atlas alpha x colour
};

enum class ShaderPropertyType { Color, Float, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type;
    Color defaultColor{1, 1, 1, 1};
    float defaultFloat = 0;
};

// Render queues: lower draws first. Opaque below 2500 sorts by state, the rest back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader {
public:
    // Built-in names: "Standard" (alias "Diffuse"), "Unlit/Color", "Unlit/Texture", "Unlit/Transparent"
    // (alias "Sprites/Default"), "2D/Zbuf/UnlitAlphaMulti", "2D/Zbuf/UnlitAlphaColoring",
    // "2D/UnlitAlpha Opacity", "Skybox/Gradient" (alias "Skybox/Procedural"), "GUI/Text Shader".
    // An unknown name gives nullptr and one log line.
    static const Shader* Find(std::string_view name);
    static const std::vector<const Shader*>& All();

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    int renderQueue() const { return renderQueue_; }
    bool lit() const { return kind_ == ShaderKind::Standard; }
    bool blended() const { return renderQueue_ >= RenderQueue::Transparent; }
    // Whether the shader writes depth (the "Zbuf" 2D shaders do, so sprites occlude by z).
    bool depthWrite() const { return depthWrite_; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
    // Dense index of this shader in All(); the draw sort uses it.
    int id() const { return id_; }

    Shader(std::string name, ShaderKind kind, int queue, bool depthWrite, std::vector<ShaderProperty> props, int id);

private:
    std::string name_;
    ShaderKind kind_;
    int renderQueue_;
    bool depthWrite_;
    std::vector<ShaderProperty> properties_;
    int id_;
};

}  // namespace engine
