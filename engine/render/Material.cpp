// Material values by interned property id.
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
// Stores a material as a shader pointer plus short lists of colours, floats and textures, searched
// linearly by integer id. PropertyToID turns names into ids through one table shared by all
// materials, so the string overloads intern the name and then work by id. Reads by name try the
// material's own value first; colours and floats then try the shader's default. The setters here
// raise version_ when they store something.
const Shader* OrStandard(const Shader* s, std::string_view asked) {
    if (s) return s;
    Log::Warning("Material: no shader \"" + std::string(asked) + "\", using \"Standard\"");
    return Shader::Find("Standard");
}

// Ids are dense: a new name gets the current size of `names`, so the first is 0 and the second 1.
struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on first use, so a material made during static initialisation still finds the table ready.
Names& GetNames() {
    static Names n;
    return n;
}
}  // namespace

// Equal names give equal ids for the whole run, since entries are never removed. Each call builds
// a string for the lookup, so code that runs often should keep the id.
int Material::PropertyToID(std::string_view name) {
    Names& n = GetNames();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

Material::Material(const Shader* shader) : shader_(OrStandard(shader, "(null)")) {}
Material::Material(std::string_view shaderName) : shader_(OrStandard(Shader::Find(shaderName), shaderName)) {}
// version_ and warned_ are left out: a copy starts again at version 1 and may log its own
// warnings. Versions therefore compare only within one material. The textures themselves are
// shared, not duplicated.
Material::Material(const Material& o)
    : Object(o), name(o.name), shader_(o.shader_), renderQueue_(o.renderQueue_), colors_(o.colors_),
      floats_(o.floats_), textures_(o.textures_) {}

void Material::SetShader(const Shader* shader) {
    // The getters and renderQueue() use shader_ without a null check, so the old shader stays.
    if (!shader) {
        Log::Warning("Material.SetShader: null shader ignored on \"" + name + "\"");
        return;
    }
    shader_ = shader;
    ++version_;
}

void Material::SetColor(std::string_view property, const Color& c) { SetColor(PropertyToID(property), c); }

// Overwrites the entry with this id or appends one, which keeps at most one entry per id.
void Material::SetColor(int id, const Color& c) {
    for (auto& v : colors_)
        if (v.id == id) {
            v.value = c;
            ++version_;
            return;
        }
    colors_.push_back({id, c});
    ++version_;
}

// Does not consult the shader's default; the caller's fallback stands in for it.
Color Material::GetColor(int id, const Color& fallback) const {
    for (const auto& v : colors_)
        if (v.id == id) return v.value;
    return fallback;
}

Color Material::GetColor(std::string_view property) const {
    const int id = PropertyToID(property);
    for (const auto& v : colors_)
        if (v.id == id) return v.value;
    // A property declared with another type counts as absent here.
    if (const ShaderProperty* p = shader_->FindProperty(property); p && p->type == ShaderPropertyType::Color)
        return p->defaultColor;
    // Remembering the id keeps a read repeated every frame from logging every frame.
    if (std::find(warned_.begin(), warned_.end(), id) == warned_.end()) {
        warned_.push_back(id);
        Log::Warning("Material \"" + name + "\" (" + shader_->name() + ") has no colour \"" + std::string(property) +
                     "\"");
    }
    return Color(0, 0, 0, 0);
}

void Material::SetFloat(std::string_view property, float f) {
    const int id = PropertyToID(property);
    for (auto& v : floats_)
        if (v.id == id) {
            v.value = f;
            ++version_;
            return;
        }
    floats_.push_back({id, f});
    ++version_;
}

float Material::GetFloat(int id, float fallback) const {
    for (const auto& v : floats_)
        if (v.id == id) return v.value;
    return fallback;
}

// Same order as GetColor, but a property found nowhere reads 0 without a log line.
float Material::GetFloat(std::string_view property) const {
    const int id = PropertyToID(property);
    for (const auto& v : floats_)
        if (v.id == id) return v.value;
    if (const ShaderProperty* p = shader_->FindProperty(property); p && p->type == ShaderPropertyType::Float)
        return p->defaultFloat;
    return 0.0f;
}

Material::TextureValue* Material::FindTexture(int id) {
    for (auto& v : textures_)
        if (v.id == id) return &v;
    return nullptr;
}
const Material::TextureValue* Material::FindTexture(int id) const {
    for (const auto& v : textures_)
        if (v.id == id) return &v;
    return nullptr;
}
// A new slot has a null texture, offset 0 and scale 1, so offset and scale can be set before the
// texture. The reference holds only until another slot is appended.
Material::TextureValue& Material::TextureSlot(int id) {
    if (TextureValue* v = FindTexture(id)) return *v;
    textures_.push_back({id, nullptr});
    return textures_.back();
}

// Replaces only the texture; the slot's offset and scale stay.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
    TextureSlot(PropertyToID(property)).value = std::move(t);
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const TextureValue* v = FindTexture(PropertyToID(property));
    return v ? v->value : nullptr;
}

// The pointer is not owning: it lasts while this slot, or another owner, holds the texture.
const Texture* Material::GetTexturePtr(int id) const {
    const TextureValue* v = FindTexture(id);
    return v ? v->value.get() : nullptr;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    TextureSlot(PropertyToID(property)).offset = offset;
    ++version_;
}
void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    TextureSlot(PropertyToID(property)).scale = scale;
    ++version_;
}
Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TextureValue* v = FindTexture(PropertyToID(property));
    return v ? v->offset : Vector2(0);
}
Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureValue* v = FindTexture(PropertyToID(property));
    return v ? v->scale : Vector2(1);
}
// Scale (2, 2) with offset (0.5, 0) gives (2, 2, 0.5, 0); without a slot the result is the
// identity.
Vector4 Material::GetTextureST(int id) const {
    const TextureValue* v = FindTexture(id);
    return v ? Vector4(v->scale, v->offset) : Vector4(1, 1, 0, 0);
}

// A texture slot counts even when its texture is null, for instance after only SetTextureScale.
bool Material::HasProperty(std::string_view property) const {
    if (shader_->HasProperty(property)) return true;
    const int id = PropertyToID(property);
    for (const auto& v : colors_)
        if (v.id == id) return true;
    for (const auto& v : floats_)
        if (v.id == id) return true;
    return FindTexture(id) != nullptr;
}

}  // namespace engine
