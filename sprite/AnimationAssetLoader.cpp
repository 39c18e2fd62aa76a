// Stored animation assets: the fields in order, each checked, with the sheets read beside the file.
#include "sprite/AnimationAssetLoader.h"

#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "sprite/SpriteJson.h"
#include "sprite/SpriteSheet.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace courier {

namespace {

using Json = SpriteJson::Json;

std::map<std::string, std::weak_ptr<const AnimationAsset>>& Cache() {
    static std::map<std::string, std::weak_ptr<const AnimationAsset>> cache;
    return cache;
}

const engine::Shader* ShaderNamed(const std::string& name) {
    for (const engine::Shader* s : engine::Shader::All())
        if (s->name() == name) return s;
    return nullptr;
}

bool ReadMaterial(const Json& m, const std::string& field, const std::string& folder,
                  std::shared_ptr<engine::Material>& out, std::string& error) {
    std::string shaderName, texture;
    if (!SpriteJson::Text(m, "shader", shaderName, field + ".shader", error)) return false;
    const engine::Shader* shader = ShaderNamed(shaderName);
    if (!shader) {
        error = field + ".shader: no shader named \"" + shaderName + "\"";
        return false;
    }
    if (!SpriteJson::Text(m, "texture", texture, field + ".texture", error)) return false;
    // A sheet lies beside the asset; a name that climbs out of that folder is refused.
    const std::filesystem::path rel(texture);
    if (rel.is_absolute() || texture.find("..") != std::string::npos) {
        error = field + ".texture: \"" + texture + "\" is not a file name inside the asset's folder";
        return false;
    }
    float c[4] = {1, 1, 1, 1};
    if (m.contains("color") && !SpriteJson::Numbers(m, "color", c, 4, field + ".color", error)) return false;

    std::string why;
    auto tex = SpriteSheet::Load((std::filesystem::path(folder) / rel).string(), why);
    if (!tex) {
        error = field + ".texture: " + why;
        return false;
    }
    out = std::make_shared<engine::Material>(shader);
    auto name = m.find("name");
    out->name = name != m.end() && name->is_string() ? name->get<std::string>() : rel.stem().string();
    out->SetMainTexture(tex);
    out->SetColor(engine::Color(c[0], c[1], c[2], c[3]));
    return true;
}

bool ReadFrame(const Json& f, const std::string& field, int materials, Animation2DFrame& out, std::string& error) {
    if (!f.is_object()) {
        error = field + ": not an object";
        return false;
    }
    if (!f.contains("Flags")) {
        error = field + ".Flags: missing";
        return false;
    }
    if (!SpriteJson::Read(f["Flags"], out.Flags, field + ".Flags", error)) return false;
    if (out.Flags != FrameFlags::WindingCW && out.Flags != FrameFlags::WindingCCW) {
        error = field + ".Flags: must be exactly one of WindingCW and WindingCCW";
        return false;
    }
    float v[4];
    if (!SpriteJson::Numbers(f, "FramePos", v, 2, field + ".FramePos", error)) return false;
    out.FramePos = {v[0], v[1]};
    if (!SpriteJson::Numbers(f, "Correct", v, 2, field + ".Correct", error)) return false;
    out.Correct = {v[0], v[1]};
    if (!SpriteJson::Numbers(f, "uvRect", v, 4, field + ".uvRect", error)) return false;
    out.uvRect = engine::Rect(v[0], v[1], v[2], v[3]);
    if (!SpriteJson::Numbers(f, "ptRect", v, 4, field + ".ptRect", error)) return false;
    out.ptRect = engine::Rect(v[0], v[1], v[2], v[3]);
    if (!SpriteJson::Whole(f, "MaterialIndex", out.MaterialIndex, field + ".MaterialIndex", error)) return false;
    if (out.MaterialIndex < 0 || out.MaterialIndex >= materials) {
        error = field + ".MaterialIndex: " + std::to_string(out.MaterialIndex) + " is outside the " +
                std::to_string(materials) + " material(s)";
        return false;
    }
    return true;
}

bool ReadEvent(const Json& e, const std::string& field, int materials, Animation2DEvent& out, std::string& error) {
    if (!SpriteJson::Positive(e, "Fps", out.Fps, field + ".Fps", error)) return false;
    if (!e.contains("Flags")) {
        error = field + ".Flags: missing";
        return false;
    }
    if (!SpriteJson::Read(e["Flags"], out.Flags, field + ".Flags", error)) return false;
    auto frames = e.find("Frames");
    if (frames == e.end() || !frames->is_array()) {
        error = field + ".Frames: missing or not a list";
        return false;
    }
    if (frames->empty()) {
        error = field + ".Frames: an event needs at least one frame";
        return false;
    }
    out.Frames.resize(frames->size());
    for (std::size_t i = 0; i < frames->size(); ++i)
        if (!ReadFrame((*frames)[i], field + ".Frames[" + std::to_string(i) + "]", materials, out.Frames[i], error))
            return false;
    return true;
}

}  // namespace

std::shared_ptr<AnimationAsset> AnimationAssetLoader::Parse(const std::string& text, const std::string& folder,
                                                            std::string& error) {
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "(file): not valid JSON (truncated or malformed)";
        return nullptr;
    }
    if (!doc.is_object()) {
        error = "(file): not a JSON object";
        return nullptr;
    }
    auto asset = std::make_shared<AnimationAsset>();
    auto settings = doc.find("ImportSettings");
    if (settings == doc.end()) {
        error = "ImportSettings: missing";
        return nullptr;
    }
    if (*settings == "Simple" || *settings == 0) {
        asset->ImportSettings = Animation2DImportSettings::Simple;
    } else if (*settings == "UseLocalTransfromation" || *settings == 1) {
        asset->ImportSettings = Animation2DImportSettings::UseLocalTransfromation;
    } else {
        error = "ImportSettings: not Simple or UseLocalTransfromation";
        return nullptr;
    }

    auto materials = doc.find("Materials");
    if (materials == doc.end() || !materials->is_array() || materials->empty()) {
        error = "Materials: missing, empty or not a list";
        return nullptr;
    }
    for (std::size_t i = 0; i < materials->size(); ++i) {
        std::shared_ptr<engine::Material> m;
        if (!ReadMaterial((*materials)[i], "Materials[" + std::to_string(i) + "]", folder, m, error)) return nullptr;
        asset->Materials.push_back(std::move(m));
    }

    auto events = doc.find("Events");
    if (events == doc.end() || !events->is_array() || events->empty()) {
        error = "Events: missing, empty or not a list";
        return nullptr;
    }
    asset->Events.resize(events->size());
    const int count = static_cast<int>(asset->Materials.size());
    for (std::size_t i = 0; i < events->size(); ++i)
        if (!ReadEvent((*events)[i], "Events[" + std::to_string(i) + "]", count, asset->Events[i], error)) return nullptr;
    return asset;
}

std::shared_ptr<const AnimationAsset> AnimationAssetLoader::LoadFile(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        if (auto shared = it->second.lock()) return shared;

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("Sprite asset " + path + ": cannot read the file; the animation shows nothing");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto asset = Parse(text.str(), std::filesystem::path(path).parent_path().string(), error);
    if (!asset) {
        engine::Log::Error("Sprite asset " + path + ": " + error + "; the animation shows nothing");
        return nullptr;
    }
    asset->name = path;
    cache[path] = asset;
    return asset;
}

std::shared_ptr<const AnimationAsset> AnimationAssetLoader::Load(std::string_view relative) {
    return LoadFile(engine::AssetPath(relative));
}

void AnimationAssetLoader::ClearCache() { Cache().clear(); }

}  // namespace courier
