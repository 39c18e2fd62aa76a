// The import step: authoring values in, frame records out, written in the stored asset's field order.
#include "sprite/SpriteImporter.h"

#include "sprite/Animation2DFrame.h"
#include "sprite/SpriteJson.h"
#include "sprite/SpriteSheet.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace courier {

namespace {

using Reader = engine::DataReader;
using OJson = SpriteJson::OrderedJson;
namespace fs = std::filesystem;

// Import reads one description, checks it from the top down and returns the finished asset text
// without writing a file. Sheets are handled before events, because BuildFrame needs their pixel
// sizes to test a sprite's rectangle and to construct the Animation2DFrame whose computed fields
// are stored. Checking stops at the first failure, whose message travels up through `error`. The
// result is gathered in an ordered JSON tree, which Layout turns into text at the end.
constexpr std::size_t kMaxSheets = 16;
constexpr std::size_t kMaxEvents = 256;
constexpr std::size_t kMaxFrames = 1024;
// Small enough that a float holds any whole number in the range exactly, and that `at` plus `size`
// (2000000 at most) cannot overflow an int.
constexpr int kMaxPixels = 1000000;
const engine::DataFormat kFormat = [] {
    engine::DataFormat f;
    f.maxDepth = 6;  // the description, its lists, an event, its frames, a frame, a pair
    return f;
}();

// Pixel size of one sheet, kept at the same index as its entry in the materials list.
struct Sheet {
    int width = 0, height = 0;
};

// The frame's own value for `key`, else the event's default.
Reader Pick(const Reader& frame, const Reader& defaults, const char* key) {
    // When neither object has the key, the returned reader is not present. Optional fields then
    // keep their built-in value, and required ones fail as missing.
    const Reader own = frame.Field(key);
    return own.present() ? own : defaults.Field(key);
}

// Reads the pair as floats and then insists on whole values: [12, 40] passes, [12.5, 40] is
// refused. `out` may be half filled on failure, so callers must drop it.
bool WholePair(const Reader& v, int out[2], std::string& error) {
    float p[2];
    if (!SpriteJson::Numbers(v, p, 2, {-static_cast<float>(kMaxPixels), static_cast<float>(kMaxPixels)}, error))
        return false;
    for (int i = 0; i < 2; ++i) {
        if (p[i] != std::floor(p[i])) {
            error = v.path() + ": not two whole numbers of pixels";
            return false;
        }
        out[i] = static_cast<int>(p[i]);
    }
    return true;
}

OJson Pair(const engine::Vector2& v) { return OJson::array({SpriteJson::Float(v.x), SpriteJson::Float(v.y)}); }
OJson Rect(const engine::Rect& r) {
    return OJson::array(
        {SpriteJson::Float(r.x), SpriteJson::Float(r.y), SpriteJson::Float(r.width), SpriteJson::Float(r.height)});
}

// Checks one frame's values, lets Animation2DFrame compute the stored fields from them, and copies
// those into `out`. `out` is assigned only after the last check has passed.
bool BuildFrame(const Reader& f, const Reader& defaults, const std::vector<Sheet>& sheets, OJson& out,
                std::string& error) {
    const std::string& field = f.path();
    if (!f.isObject()) {
        error = field + ": not an object";
        return false;
    }
    int sheet = 0;
    // The fixed limit of 1000 only bounds the number; the test below compares it with the sheets
    // actually listed. With no value at all, the frame uses sheet 0, which exists because an empty
    // sheet list is refused.
    if (const Reader v = Pick(f, defaults, "sheet"); v.present() && !SpriteJson::Whole(v, sheet, 0, 1000, error))
        return false;
    if (sheet >= static_cast<int>(sheets.size())) {
        error = field + ".sheet: " + std::to_string(sheet) + " is outside the " + std::to_string(sheets.size()) +
                " sheet(s)";
        return false;
    }
    int at[2], size[2], anchor[2], position[2];
    // These four have no built-in value, so each must come from the frame or from the event's
    // defaults. The || chain stops at the first bad one, which keeps its message in `error`.
    if (!WholePair(Pick(f, defaults, "at"), at, error) || !WholePair(Pick(f, defaults, "size"), size, error) ||
        !WholePair(Pick(f, defaults, "anchor"), anchor, error) ||
        !WholePair(Pick(f, defaults, "position"), position, error))
        return false;
    const Sheet& s = sheets[static_cast<std::size_t>(sheet)];
    if (size[0] <= 0 || size[1] <= 0) {
        error = field + ".size: must be above 0 in both directions";
        return false;
    }
    // The far edge may touch the sheet's edge: on a sheet 64 wide, a sprite 16 wide fits at 48 (48
    // + 16 = 64) but not at 49. This relies on the size having been found positive above.
    if (at[0] < 0 || at[1] < 0 || at[0] + size[0] > s.width || at[1] + size[1] > s.height) {
        error = field + ".at: the sprite does not lie inside the " + std::to_string(s.width) + "x" +
                std::to_string(s.height) + " sheet";
        return false;
    }
    float scale[2] = {1, 1};
    if (const Reader v = Pick(f, defaults, "scale"); v.present() && !SpriteJson::Numbers(v, scale, 2, {-100, 100}, error))
        return false;
    // Only an exact 0 is refused; a negative scale passes and reaches the frame's constructor with
    // its sign.
    if (scale[0] == 0 || scale[1] == 0) {
        error = field + ".scale: a scale of 0 leaves nothing to draw";
        return false;
    }
    float angle = 0;
    if (const Reader v = Pick(f, defaults, "angle"); v.present() && !SpriteJson::Number(v, angle, {-3600, 3600}, error))
        return false;
    std::string name, sound;
    if (const Reader v = Pick(f, defaults, "name"); v.present() && !SpriteJson::Text(v, name, error)) return false;
    if (const Reader v = Pick(f, defaults, "sound"); v.present() && !SpriteJson::Text(v, sound, error)) return false;
    int opacity = 100;
    if (const Reader v = Pick(f, defaults, "opacity"); v.present() && !SpriteJson::Whole(v, opacity, 0, 100, error))
        return false;

    // The constructor takes many neighbouring numbers, so a swapped pair would still compile. Note
    // that the sprite's size goes in before its place in the sheet, the reverse of the order in
    // which they are read.
    const Animation2DFrame frame(sheet, name, opacity, scale[0], scale[1], angle, anchor[0], anchor[1], sound,
                                 position[0], position[1], s.width, s.height, static_cast<float>(size[0]),
                                 static_cast<float>(size[1]), static_cast<float>(at[0]), static_cast<float>(at[1]));
    // The ordered JSON type keeps insertion order, so the order of these assignments is the field
    // order in the stored file.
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
    // The text is put together by hand because the layout mixes indented lists with one-line
    // records; dump() without arguments writes a value on a single line. All three top-level keys
    // must exist, since looking up a missing key in a const JSON object is not allowed.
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
            // Frames are written last, after the loop. That is why the other fields can always be
            // followed by a comma.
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

// The two outputs are assigned only at the very end, so a failed import leaves the caller's
// strings as they were.
bool SpriteImporter::Import(const std::string& sourcePath, std::string& assetPath, std::string& assetText,
                            std::string& error) {
    const Reader doc = Reader::Load(sourcePath, kFormat);
    if (!doc.ok()) {
        error = "(file): " + doc.refusal();
        return false;
    }
    // Paths in the description are resolved from its own folder, not from the working directory.
    const fs::path here = fs::path(sourcePath).parent_path();

    std::string asset;
    if (!SpriteJson::Text(doc.Field("asset"), asset, error)) return false;
    // The stored asset goes beside the description or one folder up (src/NAME.sprite.json -> ../NAME.json),
    // never anywhere a description names.
    const fs::path assetRel(asset);
    // Only a parent of exactly ".." counts as one folder up. "../hero.json" passes, while
    // "../../hero.json", "other/hero.json" and "/hero.json" are refused below, as is a file name
    // that starts with a dot.
    const bool up = assetRel.has_parent_path() && assetRel.parent_path() == "..";
    if (assetRel.extension() != ".json" || assetRel.filename().string().rfind('.', 0) == 0 ||
        (assetRel.has_parent_path() && !up)) {
        error = "asset: \"" + asset + "\" is not NAME.json or ../NAME.json";
        return false;
    }
    // Normalising works on the text alone: folder "assets/src" with "../hero.json" gives
    // "assets/hero.json", so `outDir` is "assets".
    const fs::path out = (here / asset).lexically_normal();
    const fs::path outDir = out.parent_path();

    std::string settings = "Simple";
    if (const Reader v = doc.Field("importSettings"); v.present() && !SpriteJson::Text(v, settings, error)) return false;
    if (settings != "Simple" && settings != "UseLocalTransfromation") {
        error = "importSettings: not Simple or UseLocalTransfromation";
        return false;
    }

    const Reader sheetList = doc.Field("sheets");
    if (!SpriteJson::List(sheetList, kMaxSheets, false, error)) return false;
    std::vector<Sheet> sheets;
    OJson materials = OJson::array();
    for (std::size_t i = 0; i < sheetList.size(); ++i) {
        const Reader sj = sheetList.At(i);
        std::string png, shader;
        if (!SpriteJson::Text(sj.Field("png"), png, error)) return false;
        if (!SpriteJson::Text(sj.Field("shader"), shader, error)) return false;
        const fs::path pngPath = (here / png).lexically_normal();
        const fs::path rel = pngPath.lexically_relative(outDir);
        // A sheet beside the asset has a relative path that is a bare file name. With `outDir`
        // "assets", "assets/hero.png" becomes "hero.png" and passes, while "assets/src/hero.png"
        // becomes "src/hero.png" and is refused for its folder part.
        if (rel.empty() || rel.string().find("..") != std::string::npos || rel.has_parent_path()) {
            error = sj.path() + ".png: the sheet must lie beside the stored asset (" + outDir.string() + ")";
            return false;
        }
        Sheet s;
        std::string why;
        if (!SpriteSheet::Size(pngPath.string(), s.width, s.height, why)) {
            error = sj.path() + ".png: " + why + " (tools/sprites rasterises the sheets)";
            return false;
        }
        // One sheet and one material are added per round, so a frame's sheet index picks the
        // matching entry in both lists.
        sheets.push_back(s);
        OJson m = OJson::object();
        // The material is named after the picture unless the description gives a name: "hero.png"
        // becomes "hero".
        std::string name = rel.stem().string();
        if (const Reader v = sj.Field("name"); v.present() && !SpriteJson::Text(v, name, error)) return false;
        m["name"] = name;
        m["shader"] = shader;
        m["texture"] = rel.string();
        // Without a colour the key is left out of the material altogether; no default is written.
        if (const Reader v = sj.Field("color"); v.present()) {
            float c[4];
            if (!SpriteJson::Numbers(v, c, 4, {0, 1}, error)) return false;
            m["color"] = OJson::array(
                {SpriteJson::Float(c[0]), SpriteJson::Float(c[1]), SpriteJson::Float(c[2]), SpriteJson::Float(c[3])});
        }
        materials.push_back(std::move(m));
    }

    const Reader eventList = doc.Field("events");
    if (!SpriteJson::List(eventList, kMaxEvents, false, error)) return false;
    OJson events = OJson::array();
    for (std::size_t i = 0; i < eventList.size(); ++i) {
        const Reader ej = eventList.At(i);
        float fps = 0;
        // The lower bound is above 0, so an event can be neither stopped nor run backwards through
        // its rate.
        if (!SpriteJson::Number(ej.Field("fps"), fps, {1.0e-3f, 1000}, error)) return false;
        AnimationFlags flags = AnimationFlags::EVENT_ONCE;
        if (const Reader v = ej.Field("flags"); v.present() && !SpriteJson::Read(v, flags, error)) return false;
        const Reader defaults = ej.Field("frame");
        // Leaving the defaults out is allowed, but a value of another type is refused here, before
        // Pick looks up keys in it.
        if (defaults.present() && !defaults.isObject()) {
            error = defaults.path() + ": not an object";
            return false;
        }
        const Reader frameList = ej.Field("frames");
        // An empty list gets its own message. List below would refuse it too, but only with the
        // general text about 1 to 1024 entries.
        if (frameList.isArray() && frameList.size() == 0) {
            error = frameList.path() + ": an event needs at least one frame";
            return false;
        }
        if (!SpriteJson::List(frameList, kMaxFrames, false, error)) return false;
        OJson frames = OJson::array();
        for (std::size_t k = 0; k < frameList.size(); ++k) {
            OJson f;
            if (!BuildFrame(frameList.At(k), defaults, sheets, f, error)) return false;
            frames.push_back(std::move(f));
        }
        OJson e = OJson::object();
        std::string name;
        if (const Reader v = ej.Field("name"); v.present()) {
            if (!SpriteJson::Text(v, name, error)) return false;
            e["name"] = name;
        }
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
