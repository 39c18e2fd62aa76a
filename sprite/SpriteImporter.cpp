// The import step: authoring values in, frame records out, written in the stored asset's field order.
#include "sprite/SpriteImporter.h"

#include "sprite/Animation2DFrame.h"
#include "sprite/SpriteJson.h"
#include "sprite/SpriteSheet.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace courier {

namespace {

using Json = SpriteJson::Json;
using OJson = SpriteJson::OrderedJson;
namespace fs = std::filesystem;

struct Sheet {
    int width = 0, height = 0;
};

// The frame's own value for `key`, else the event's default.
const Json& Pick(const Json& frame, const Json& defaults, const char* key) {
    if (frame.is_object() && frame.contains(key)) return frame;
    return defaults;
}

bool Has(const Json& frame, const Json& defaults, const char* key) {
    return (frame.is_object() && frame.contains(key)) || defaults.contains(key);
}

bool WholePair(const Json& frame, const Json& defaults, const char* key, int out[2], const std::string& field,
               std::string& error) {
    float v[2];
    if (!SpriteJson::Numbers(Pick(frame, defaults, key), key, v, 2, field + "." + key, error)) return false;
    for (int i = 0; i < 2; ++i) {
        if (v[i] != std::floor(v[i]) || std::fabs(v[i]) > 1e6f) {
            error = field + "." + key + ": not two whole numbers of pixels";
            return false;
        }
        out[i] = static_cast<int>(v[i]);
    }
    return true;
}

OJson Pair(const engine::Vector2& v) { return OJson::array({SpriteJson::Float(v.x), SpriteJson::Float(v.y)}); }
OJson Rect(const engine::Rect& r) {
    return OJson::array(
        {SpriteJson::Float(r.x), SpriteJson::Float(r.y), SpriteJson::Float(r.width), SpriteJson::Float(r.height)});
}

bool BuildFrame(const Json& f, const Json& defaults, const std::string& field, const std::vector<Sheet>& sheets,
                OJson& out, std::string& error) {
    if (!f.is_object()) {
        error = field + ": not an object";
        return false;
    }
    int sheet = 0;
    if (Has(f, defaults, "sheet") &&
        !SpriteJson::Whole(Pick(f, defaults, "sheet"), "sheet", sheet, field + ".sheet", error))
        return false;
    if (sheet < 0 || sheet >= static_cast<int>(sheets.size())) {
        error = field + ".sheet: " + std::to_string(sheet) + " is outside the " + std::to_string(sheets.size()) +
                " sheet(s)";
        return false;
    }
    int at[2], size[2], anchor[2], position[2];
    if (!WholePair(f, defaults, "at", at, field, error) || !WholePair(f, defaults, "size", size, field, error) ||
        !WholePair(f, defaults, "anchor", anchor, field, error) ||
        !WholePair(f, defaults, "position", position, field, error))
        return false;
    const Sheet& s = sheets[static_cast<std::size_t>(sheet)];
    if (size[0] <= 0 || size[1] <= 0) {
        error = field + ".size: must be above 0 in both directions";
        return false;
    }
    if (at[0] < 0 || at[1] < 0 || at[0] + size[0] > s.width || at[1] + size[1] > s.height) {
        error = field + ".at: the sprite does not lie inside the " + std::to_string(s.width) + "x" +
                std::to_string(s.height) + " sheet";
        return false;
    }
    float scale[2] = {1, 1};
    if (Has(f, defaults, "scale") &&
        !SpriteJson::Numbers(Pick(f, defaults, "scale"), "scale", scale, 2, field + ".scale", error))
        return false;
    if (scale[0] == 0 || scale[1] == 0) {
        error = field + ".scale: a scale of 0 leaves nothing to draw";
        return false;
    }
    float angle = 0;
    if (Has(f, defaults, "angle") &&
        !SpriteJson::Number(Pick(f, defaults, "angle"), "angle", angle, field + ".angle", error))
        return false;
    std::string name, sound;
    const Json& nameFrom = Pick(f, defaults, "name");
    if (nameFrom.contains("name") && nameFrom["name"].is_string()) name = nameFrom["name"].get<std::string>();
    const Json& soundFrom = Pick(f, defaults, "sound");
    if (soundFrom.contains("sound") && soundFrom["sound"].is_string()) sound = soundFrom["sound"].get<std::string>();
    int opacity = 100;
    if (Has(f, defaults, "opacity") &&
        !SpriteJson::Whole(Pick(f, defaults, "opacity"), "opacity", opacity, field + ".opacity", error))
        return false;

    const Animation2DFrame frame(sheet, name, opacity, scale[0], scale[1], angle, anchor[0], anchor[1], sound,
                                 position[0], position[1], s.width, s.height, static_cast<float>(size[0]),
                                 static_cast<float>(size[1]), static_cast<float>(at[0]), static_cast<float>(at[1]));
    out = OJson::object();
    out["Flags"] = SpriteJson::Names(frame.Flags);
    out["FramePos"] = Pair(frame.FramePos);
    out["Correct"] = Pair(frame.Correct);
    out["uvRect"] = Rect(frame.uvRect);
    out["ptRect"] = Rect(frame.ptRect);
    out["MaterialIndex"] = frame.MaterialIndex;
    return true;
}

// Indented down to the frames; each frame and material on one line, so a frame reads as one record.
std::string Layout(const OJson& asset) {
    std::string t = "{\n";
    t += "  \"ImportSettings\": " + asset["ImportSettings"].dump() + ",\n";
    t += "  \"Materials\": [\n";
    const OJson& ms = asset["Materials"];
    for (std::size_t i = 0; i < ms.size(); ++i) t += "    " + ms[i].dump() + (i + 1 < ms.size() ? ",\n" : "\n");
    t += "  ],\n  \"Events\": [\n";
    const OJson& es = asset["Events"];
    for (std::size_t i = 0; i < es.size(); ++i) {
        t += "    {";
        for (auto it = es[i].begin(); it != es[i].end(); ++it) {
            if (it.key() == "Frames") continue;
            t += "\"" + it.key() + "\": " + it.value().dump() + ", ";
        }
        t += "\"Frames\": [\n";
        const OJson& fs = es[i]["Frames"];
        for (std::size_t k = 0; k < fs.size(); ++k) t += "      " + fs[k].dump() + (k + 1 < fs.size() ? ",\n" : "\n");
        t += std::string("    ]}") + (i + 1 < es.size() ? ",\n" : "\n");
    }
    t += "  ]\n}\n";
    return t;
}

}  // namespace

bool SpriteImporter::Import(const std::string& sourcePath, std::string& assetPath, std::string& assetText,
                            std::string& error) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        error = "(file): cannot read " + sourcePath;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "(file): not a JSON object (truncated or malformed)";
        return false;
    }
    const fs::path here = fs::path(sourcePath).parent_path();

    std::string asset;
    if (!SpriteJson::Text(doc, "asset", asset, "asset", error)) return false;
    // The stored asset goes beside the description or one folder up (src/NAME.sprite.json -> ../NAME.json),
    // never anywhere a description names.
    const fs::path assetRel(asset);
    const bool up = assetRel.has_parent_path() && assetRel.parent_path() == "..";
    if (assetRel.extension() != ".json" || assetRel.filename().string().rfind('.', 0) == 0 ||
        (assetRel.has_parent_path() && !up)) {
        error = "asset: \"" + asset + "\" is not NAME.json or ../NAME.json";
        return false;
    }
    const fs::path out = (here / asset).lexically_normal();
    const fs::path outDir = out.parent_path();

    std::string settings = "Simple";
    if (doc.contains("importSettings") && !SpriteJson::Text(doc, "importSettings", settings, "importSettings", error))
        return false;
    if (settings != "Simple" && settings != "UseLocalTransfromation") {
        error = "importSettings: not Simple or UseLocalTransfromation";
        return false;
    }

    auto sheetsIt = doc.find("sheets");
    if (sheetsIt == doc.end() || !sheetsIt->is_array() || sheetsIt->empty()) {
        error = "sheets: missing, empty or not a list";
        return false;
    }
    std::vector<Sheet> sheets;
    OJson materials = OJson::array();
    for (std::size_t i = 0; i < sheetsIt->size(); ++i) {
        const Json& sj = (*sheetsIt)[i];
        const std::string field = "sheets[" + std::to_string(i) + "]";
        std::string png, shader;
        if (!SpriteJson::Text(sj, "png", png, field + ".png", error)) return false;
        if (!SpriteJson::Text(sj, "shader", shader, field + ".shader", error)) return false;
        const fs::path pngPath = (here / png).lexically_normal();
        const fs::path rel = pngPath.lexically_relative(outDir);
        if (rel.empty() || rel.string().find("..") != std::string::npos || rel.has_parent_path()) {
            error = field + ".png: the sheet must lie beside the stored asset (" + outDir.string() + ")";
            return false;
        }
        Sheet s;
        std::string why;
        if (!SpriteSheet::Size(pngPath.string(), s.width, s.height, why)) {
            error = field + ".png: " + why + " (tools/sprites rasterises the sheets)";
            return false;
        }
        sheets.push_back(s);
        OJson m = OJson::object();
        m["name"] = sj.contains("name") && sj["name"].is_string() ? sj["name"].get<std::string>() : rel.stem().string();
        m["shader"] = shader;
        m["texture"] = rel.string();
        if (sj.contains("color")) {
            float c[4];
            if (!SpriteJson::Numbers(sj, "color", c, 4, field + ".color", error)) return false;
            m["color"] = OJson::array(
                {SpriteJson::Float(c[0]), SpriteJson::Float(c[1]), SpriteJson::Float(c[2]), SpriteJson::Float(c[3])});
        }
        materials.push_back(std::move(m));
    }

    auto eventsIt = doc.find("events");
    if (eventsIt == doc.end() || !eventsIt->is_array() || eventsIt->empty()) {
        error = "events: missing, empty or not a list";
        return false;
    }
    OJson events = OJson::array();
    for (std::size_t i = 0; i < eventsIt->size(); ++i) {
        const Json& ej = (*eventsIt)[i];
        const std::string field = "events[" + std::to_string(i) + "]";
        float fps = 0;
        if (!SpriteJson::Positive(ej, "fps", fps, field + ".fps", error)) return false;
        AnimationFlags flags = AnimationFlags::EVENT_ONCE;
        if (ej.contains("flags") && !SpriteJson::Read(ej["flags"], flags, field + ".flags", error)) return false;
        const Json defaults = ej.contains("frame") ? ej["frame"] : Json::object();
        if (!defaults.is_object()) {
            error = field + ".frame: not an object";
            return false;
        }
        auto framesIt = ej.find("frames");
        if (framesIt == ej.end() || !framesIt->is_array() || framesIt->empty()) {
            error = field + ".frames: an event needs at least one frame";
            return false;
        }
        OJson frames = OJson::array();
        for (std::size_t k = 0; k < framesIt->size(); ++k) {
            OJson f;
            if (!BuildFrame((*framesIt)[k], defaults, field + ".frames[" + std::to_string(k) + "]", sheets, f, error))
                return false;
            frames.push_back(std::move(f));
        }
        OJson e = OJson::object();
        if (ej.contains("name") && ej["name"].is_string()) e["name"] = ej["name"];
        e["Fps"] = SpriteJson::Float(fps);
        e["Flags"] = SpriteJson::Names(flags);
        e["Frames"] = std::move(frames);
        events.push_back(std::move(e));
    }

    OJson result = OJson::object();
    result["ImportSettings"] = settings;
    result["Materials"] = std::move(materials);
    result["Events"] = std::move(events);
    assetPath = out.string();
    assetText = Layout(result);
    return true;
}

}  // namespace courier
