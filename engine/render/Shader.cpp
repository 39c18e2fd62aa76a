// The built-in shader table.
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <memory>
#include <utility>

namespace engine {

// Builds the fixed set of shaders once and answers lookups by name from it. The table's
// constructor registers each shader with its queue, depth-write flag and property defaults, then
// adds aliases that point at shaders already registered. Find and All share that one table, which
// is created by whichever call reaches it first. Returned pointers stay valid until the table is
// destroyed at program exit.
Shader::Shader(std::string name, ShaderKind kind, int queue, bool depthWrite, std::vector<ShaderProperty> props,
               int id)
    : name_(std::move(name)), kind_(kind), renderQueue_(queue), depthWrite_(depthWrite),
      properties_(std::move(props)), id_(id) {}

// Returns a pointer into this shader's own property list, so it lives only as long as the shader.
// Names must match exactly, including case.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

using P = ShaderProperty;
using T = ShaderPropertyType;

// `owned` keeps the shaders alive while `all` mirrors it with plain pointers for callers. Each
// shader has its own heap allocation, so growth of either vector leaves earlier pointers intact.
struct Table {
    std::vector<std::unique_ptr<Shader>> owned;
    std::vector<const Shader*> all;
    std::vector<std::pair<std::string, const Shader*>> aliases;

    const Shader* Add(std::string name, ShaderKind kind, int queue, bool depthWrite, std::vector<P> props) {
        // The size is read before the push, so the id equals the index the shader is about to
        // take: "Standard" gets 0, "Unlit/Color" 1.
        owned.push_back(std::make_unique<Shader>(std::move(name), kind, queue, depthWrite, std::move(props),
                                                 static_cast<int>(owned.size())));
        all.push_back(owned.back().get());
        return owned.back().get();
    }

    Table() {
        // Neither property gives a default, so both inherit opaque white from ShaderProperty.
        const P color{"_Color", T::Color};
        const P mainTex{"_MainTex", T::Texture};
        const Shader* standard = Add("Standard", ShaderKind::Standard, RenderQueue::Geometry, true,
                                     {color, mainTex, P{"_Glossiness", T::Float, {}, 0.0f}});
        Add("Unlit/Color", ShaderKind::UnlitColor, RenderQueue::Geometry, true, {color});
        Add("Unlit/Texture", ShaderKind::UnlitTexture, RenderQueue::Geometry, true, {color, mainTex});
        const Shader* transparent =
            Add("Unlit/Transparent", ShaderKind::UnlitTransparent, RenderQueue::Transparent, false, {color, mainTex});
        // _Blend: where the cross-fade stands, 0 = only _MainTex, 1 = only _SubTex; a negative value
        // (the default) takes the blend from _SubColor's alpha, as the texture cross-fade drives it.
        Add("2D/Zbuf/UnlitAlphaMulti", ShaderKind::AlphaMulti, RenderQueue::Transparent, true,
            {color, mainTex, P{"_SubColor", T::Color}, P{"_SubTex", T::Texture}, P{"_Blend", T::Float, {}, -1.0f}});
        Add("2D/Zbuf/UnlitAlphaColoring", ShaderKind::AlphaColoring, RenderQueue::Transparent, true, {color, mainTex});
        Add("2D/UnlitAlpha Opacity", ShaderKind::AlphaOpacity, RenderQueue::Transparent, false, {color, mainTex});
        // Queue 1000 puts the sky ahead of geometry at 2000, and without depth writes it can't
        // hide what is drawn after it.
        const Shader* sky = Add("Skybox/Gradient", ShaderKind::Skybox, RenderQueue::Background, false,
                                {P{"_SkyTint", T::Color, {0.32f, 0.55f, 0.86f, 1}},
                                 P{"_HorizonColor", T::Color, {0.80f, 0.87f, 0.93f, 1}},
                                 P{"_GroundColor", T::Color, {0.42f, 0.40f, 0.37f, 1}},
                                 P{"_Exponent", T::Float, {}, 1.0f}});
        Add("GUI/Text Shader", ShaderKind::Text, RenderQueue::Transparent, false, {color, mainTex});
        // An alias yields the very same shader, so looking up "Diffuse" returns one whose name()
        // is "Standard", and All() doesn't list aliases.
        aliases.emplace_back("Diffuse", standard);
        aliases.emplace_back("Sprites/Default", transparent);
        aliases.emplace_back("Skybox/Procedural", sky);
    }
};

Table& GetTable() {
    // A function-local static is built on first use, so lookups made during static initialisation
    // elsewhere still find a full table.
    static Table t;
    return t;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    Table& t = GetTable();
    for (const Shader* s : t.all)
        if (s->name() == name) return s;
    // Aliases are searched only after the real names, so a real name wins over an equal alias.
    for (const auto& [alias, s] : t.aliases)
        if (alias == name) return s;
    Log::Warning("Shader.Find: no shader named \"" + std::string(name) + "\"");
    return nullptr;
}

const std::vector<const Shader*>& Shader::All() { return GetTable().all; }

}  // namespace engine
