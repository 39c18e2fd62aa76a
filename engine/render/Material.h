// A shader plus named colour, float and texture values; shared by every renderer that uses it.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material : public Object {
public:
    // A null shader (e.g. Shader::Find missed) falls back to "Standard", with a log line.
    explicit Material(const Shader* shader);
    // Shader::Find(shaderName), with the same fallback.
    explicit Material(std::string_view shaderName);
    // A copy with the same shader and values (and a name ending in " (Instance)" when asked).
    Material(const Material& other);

    static std::shared_ptr<Material> Create(std::string_view shaderName) {
        return std::make_shared<Material>(shaderName);
    }

    std::string name;

    const Shader* shader() const { return shader_; }
    // Values set earlier are kept across a shader change, as the texture cross-fade relies on.
    void SetShader(const Shader* shader);

    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    // "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void SetColor(std::string_view property, const Color& c);
    // The value set, else the shader's default; a property neither has reads (0, 0, 0, 0) and logs once.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    // UV offset and scale of a texture property (default (0,0) and (1,1)).
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureOffset(std::string_view property) const;
    Vector2 GetTextureScale(std::string_view property) const;
    // True when the shader declares the property or a value was set on this material.
    bool HasProperty(std::string_view property) const;

    // The shader's queue unless set; -1 goes back to the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    // Grows on every change; lets back ends skip re-binding unchanged values.
    std::uint64_t version() const { return version_; }

    // Fast access for back ends: property ids are interned names.
    static int PropertyToID(std::string_view name);
    Color GetColor(int id, const Color& fallback) const;
    void SetColor(int id, const Color& c);
    float GetFloat(int id, float fallback) const;
    const Texture* GetTexturePtr(int id) const;
    Vector4 GetTextureST(int id) const;  // scale xy, offset zw

private:
    struct ColorValue { int id; Color value; };
    struct FloatValue { int id; float value; };
    struct TextureValue { int id; std::shared_ptr<Texture> value; Vector2 offset{0}; Vector2 scale{1}; };
    TextureValue* FindTexture(int id);
    const TextureValue* FindTexture(int id) const;
    TextureValue& TextureSlot(int id);

    const Shader* shader_;
    int renderQueue_ = -1;
    std::vector<ColorValue> colors_;
    std::vector<FloatValue> floats_;
    std::vector<TextureValue> textures_;
    mutable std::vector<int> warned_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
