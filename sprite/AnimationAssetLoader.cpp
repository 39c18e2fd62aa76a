// Stored animation assets: the fields in order, each checked, with the sheets read beside the file.
#include "sprite/AnimationAssetLoader.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "sprite/SpriteJson.h"
#include "sprite/SpriteSheet.h"

#include <filesystem>
#include <map>

namespace courier {

namespace {

using Reader = engine::DataReader;

// What a stored asset may hold: more than any sprite needs, little enough that a damaged or hostile
// file can't make the game build millions of frames.
constexpr std::size_t kMaxMaterials = 16;
// Together with the frame limit this caps one asset at 256 x 1024 = 262,144 frames.
constexpr std::size_t kMaxEvents = 256;
constexpr std::size_t kMaxFrames = 1024;
// The lower bound lies above zero, so an event with a rate of 0 or less is refused at load.
constexpr engine::DataRange kFps{1.0e-3f, 1000.0f};
const engine::DataFormat kFormat = [] {
    engine::DataFormat f;
    f.maxBytes = engine::FileLimits::kSprite.maxBytes;
    f.maxDepth = 6;  // the asset, its lists, an event, its frames, a frame, a pair
    return f;
}();

std::map<std::string, std::weak_ptr<const AnimationAsset>>& Cache() {
    // The weak references let an asset go with its last user. The expired entry stays in the map
    // until LoadFile replaces it or the cache is cleared.
    static std::map<std::string, std::weak_ptr<const AnimationAsset>> cache;
    return cache;
}

const engine::Shader* ShaderNamed(const std::string& name) {
    for (const engine::Shader* s : engine::Shader::All())
        if (s->name() == name) return s;
    return nullptr;
}

bool ReadMaterial(const Reader& m, const std::string& folder, std::shared_ptr<engine::Material>& out,
                  std::string& error) {
    // `out` is set only at the end, after every field has passed and the sheet has loaded, so a
    // refused material leaves it as it was.
    std::string shaderName, texture;
    if (!SpriteJson::Text(m.Field("shader"), shaderName, error)) return false;
    const engine::Shader* shader = ShaderNamed(shaderName);
    if (!shader) {
        error = m.path() + ".shader: no shader named \"" + shaderName + "\"";
        return false;
    }
    if (!SpriteJson::Text(m.Field("texture"), texture, error)) return false;
    // A sheet lies beside the asset; a name that climbs out of that folder is refused.
    const std::filesystem::path rel(texture);
    // Only a bare file name passes: "sheets/flag.png" is refused for its folder and "../flag.png"
    // for climbing out. The search for ".." also turns down a name such as "flag..png".
    if (rel.is_absolute() || rel.has_parent_path() || texture.find("..") != std::string::npos) {
        error = m.path() + ".texture: \"" + texture + "\" is not a file name inside the asset's folder";
        return false;
    }
    // Colour is optional and starts as opaque white; when present, it needs four numbers from 0 to
    // 1.
    float c[4] = {1, 1, 1, 1};
    if (m.Field("color").present() && !SpriteJson::Numbers(m.Field("color"), c, 4, {0, 1}, error)) return false;
    // Without a name of its own the material takes the sheet's file name without the extension:
    // "flag.png" gives "flag".
    std::string name = rel.stem().string();
    if (m.Field("name").present() && !SpriteJson::Text(m.Field("name"), name, error)) return false;

    std::string why;
    auto tex = SpriteSheet::Load((std::filesystem::path(folder) / rel).string(), why);
    if (!tex) {
        error = m.path() + ".texture: " + why;
        return false;
    }
    out = std::make_shared<engine::Material>(shader);
    out->name = name;
    out->SetMainTexture(tex);
    out->SetColor(engine::Color(c[0], c[1], c[2], c[3]));
    return true;
}

bool ReadFrame(const Reader& f, int materials, Animation2DFrame& out, std::string& error) {
    // Fields are written into `out` as they are read, so a failure leaves the frame half filled.
    // That does no harm because Read then drops the whole asset.
    if (!f.isObject()) {
        error = f.path() + ": not an object";
        return false;
    }
    if (!SpriteJson::Read(f.Field("Flags"), out.Flags, error)) return false;
    // The comparison is exact, so no flag, both flags or any extra bit is refused. Every loaded
    // frame therefore has one clear winding for WindingCCW() to report.
    if (out.Flags != FrameFlags::WindingCW && out.Flags != FrameFlags::WindingCCW) {
        error = f.path() + ".Flags: must be exactly one of WindingCW and WindingCCW";
        return false;
    }
    float v[4];
    if (!SpriteJson::Numbers(f.Field("FramePos"), v, 2, SpriteJson::kAny, error)) return false;
    out.FramePos = {v[0], v[1]};
    if (!SpriteJson::Numbers(f.Field("Correct"), v, 2, SpriteJson::kAny, error)) return false;
    out.Correct = {v[0], v[1]};
    if (!SpriteJson::Numbers(f.Field("uvRect"), v, 4, SpriteJson::kAny, error)) return false;
    out.uvRect = engine::Rect(v[0], v[1], v[2], v[3]);
    if (!SpriteJson::Numbers(f.Field("ptRect"), v, 4, SpriteJson::kAny, error)) return false;
    out.ptRect = engine::Rect(v[0], v[1], v[2], v[3]);
    const Reader index = f.Field("MaterialIndex");
    // The range is far wider than any list so that an ordinary wrong index reaches the test below
    // and its clearer message: index 3 with two materials reports "3 is outside the 2
    // material(s)".
    if (!SpriteJson::Whole(index, out.MaterialIndex, -1000000, 1000000, error)) return false;
    if (out.MaterialIndex < 0 || out.MaterialIndex >= materials) {
        error = index.path() + ": " + std::to_string(out.MaterialIndex) + " is outside the " +
                std::to_string(materials) + " material(s)";
        return false;
    }
    return true;
}

bool ReadEvent(const Reader& e, int materials, Animation2DEvent& out, std::string& error) {
    if (!e.isObject()) {
        error = e.path() + ": not an object";
        return false;
    }
    if (!SpriteJson::Number(e.Field("Fps"), out.Fps, kFps, error)) return false;
    if (!SpriteJson::Read(e.Field("Flags"), out.Flags, error)) return false;
    const Reader frames = e.Field("Frames");
    // An empty list is caught before the general list check so that the message can say what an
    // event needs.
    if (frames.isArray() && frames.size() == 0) {
        error = frames.path() + ": an event needs at least one frame";
        return false;
    }
    // The length is checked before the resize, so the file cannot ask for more than kMaxFrames
    // frames of memory.
    if (!SpriteJson::List(frames, kMaxFrames, false, error)) return false;
    out.Frames.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!ReadFrame(frames.At(i), materials, out.Frames[i], error)) return false;
    return true;
}

// The asset, or null with `error` as "FIELD: what is wrong".
std::shared_ptr<AnimationAsset> Read(const Reader& doc, const std::string& folder, std::string& error) {
    auto asset = std::make_shared<AnimationAsset>();
    // By name, or by number as the enumeration stores it.
    const Reader settings = doc.Field("ImportSettings");
    std::string name;
    // -1 matches neither setting. A stored 1 is not a string, so it is read as a number and
    // selects UseLocalTransfromation; an unknown word leaves the number at -1 and ends in the
    // error below.
    int number = -1;
    if (!settings.Quiet().ReadString(name, 64)) settings.Quiet().ReadInt(number, 0, 1);
    if (name == "Simple" || number == 0) {
        asset->ImportSettings = Animation2DImportSettings::Simple;
    } else if (name == "UseLocalTransfromation" || number == 1) {
        asset->ImportSettings = Animation2DImportSettings::UseLocalTransfromation;
    } else {
        error = settings.present() ? "ImportSettings: not Simple or UseLocalTransfromation" : "ImportSettings: missing";
        return nullptr;
    }

    // Materials are read before events because each frame's MaterialIndex is checked against their
    // count. The first failure anywhere gives up the whole asset, including sheets already loaded.
    const Reader materials = doc.Field("Materials");
    if (!SpriteJson::List(materials, kMaxMaterials, false, error)) return nullptr;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        std::shared_ptr<engine::Material> m;
        if (!ReadMaterial(materials.At(i), folder, m, error)) return nullptr;
        asset->Materials.push_back(std::move(m));
    }

    const Reader events = doc.Field("Events");
    if (!SpriteJson::List(events, kMaxEvents, false, error)) return nullptr;
    asset->Events.resize(events.size());
    const int count = static_cast<int>(asset->Materials.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        if (!ReadEvent(events.At(i), count, asset->Events[i], error)) return nullptr;
    return asset;
}

// Logs the one line a refused asset gets.
std::shared_ptr<AnimationAsset> Outcome(const Reader& doc, const std::string& folder, std::string* errorOut) {
    std::string error;
    std::shared_ptr<AnimationAsset> asset;
    // Fields are read only from a document the reader accepted, so `error` comes either from the
    // reader or from Read, never from both.
    if (doc.ok()) asset = Read(doc, folder, error);
    // The reader's own refusals (unreadable, too big, not JSON, too deep) name the file already.
    if (!doc.ok()) error = doc.refusal();
    else if (!asset) error = doc.source() + ": " + error;
    if (!asset) {
        // Parse passes a string and gets the message back without a log line; LoadFile passes
        // null, so its failures go to the log.
        if (errorOut) *errorOut = error;
        else engine::Log::Error("Sprite asset " + error + "; the animation shows nothing");
    }
    return asset;
}

}  // namespace

std::shared_ptr<AnimationAsset> AnimationAssetLoader::Parse(const std::string& text, const std::string& folder,
                                                            std::string& error) {
    // Parsed text bypasses the cache: each call builds a new asset, and its name stays empty.
    return Outcome(Reader::Parse(text, "(text)", kFormat), folder, &error);
}

std::shared_ptr<const AnimationAsset> AnimationAssetLoader::LoadFile(const std::string& path) {
    auto& cache = Cache();
    // lock() takes a strong reference before returning, so the asset cannot vanish between the
    // test and its use. An expired entry falls through and the file is read again. The key is the
    // path as written, so two spellings of one file are two entries.
    if (auto it = cache.find(path); it != cache.end())
        if (auto shared = it->second.lock()) return shared;

    auto asset = Outcome(Reader::Load(path, kFormat), std::filesystem::path(path).parent_path().string(), nullptr);
    // A failure is not remembered: the next call tries the file again, and logs again if it still
    // fails.
    if (!asset) return nullptr;
    asset->name = path;
    cache[path] = asset;
    return asset;
}

std::shared_ptr<const AnimationAsset> AnimationAssetLoader::Load(std::string_view relative) {
    return LoadFile(engine::AssetPath(relative));
}

// Assets still held by players live on; the next load of the same path reads the file again and
// makes a separate copy.
void AnimationAssetLoader::ClearCache() { Cache().clear(); }

}  // namespace courier
