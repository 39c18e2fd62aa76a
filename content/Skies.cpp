// Reads the sky table and puts a sky's lighting into the scene.
#include "content/Skies.h"

#include "engine/core/DataReader.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <map>

namespace courier {

using engine::Color;
using engine::DataRange;
using engine::DataReader;
using engine::Material;

namespace {

constexpr engine::DataFormat kFormat{
    .maxBytes = engine::FileLimits::kSkies.maxBytes, .maxDepth = 5, .missingIsProblem = true, .notANumber = "is not a number"};
constexpr std::size_t kMaxSkies = 32;
constexpr std::size_t kMaxName = 32;
constexpr DataRange kPitch{0.0f, 90.0f};  // degrees above the horizon
constexpr DataRange kYaw{-360.0f, 360.0f};
constexpr DataRange kIntensity{0.0f, 4.0f};
constexpr DataRange kStrength{0.0f, 1.0f};
constexpr DataRange kExponent{0.05f, 8.0f};
constexpr DataRange kFogDistance{1.0f, 20000.0f};  // world units

// One sky, its defaults the built-in day.
struct Sky {
    std::string name = "day";
    Color top{0.22f, 0.45f, 0.85f, 1}, horizon{0.78f, 0.86f, 0.95f, 1};
    float exponent = 0.6f;
    float sunPitch = 50.0f, sunYaw = -35.0f, sunIntensity = 1.0f, shadowStrength = 0.65f;
    Color sunColour{1.0f, 0.96f, 0.88f, 1}, ambient{0.50f, 0.54f, 0.60f, 1}, fogColour{0.78f, 0.86f, 0.95f, 1};
    float fogStart = 90.0f, fogEnd = 420.0f;
};

// Starts from the built-in day and lets each field overwrite its own default, so a sky that gives
// only a name and a top colour has the day's sun, ambient light and fog.
Sky ReadSky(const DataReader& j) {
    Sky s;
    j.String("name", s.name, kMaxName);
    j.Colour("top", s.top);
    j.Colour("horizon", s.horizon);
    j.Float("exponent", s.exponent, kExponent);
    if (const DataReader sun = j.Field("sun"); sun.ReadObject()) {
        sun.Float("pitch", s.sunPitch, kPitch);
        sun.Float("yaw", s.sunYaw, kYaw);
        sun.Colour("colour", s.sunColour);
        sun.Float("intensity", s.sunIntensity, kIntensity);
        sun.Float("shadowStrength", s.shadowStrength, kStrength);
    }
    j.Colour("ambient", s.ambient);
    if (const DataReader fog = j.Field("fog"); fog.ReadObject()) {
        fog.Colour("colour", s.fogColour);
        fog.Float("start", s.fogStart, kFogDistance);
        fog.Float("end", s.fogEnd, kFogDistance);
        // Checked once both ends are known, because either may still be its default: a start of
        // 500 with no end meets the default 420, and the pair goes back to 90 and 420. Equal ends
        // are refused too, as linear fog divides by the distance between them. Both are reset
        // together so that the pair stays in order.
        if (s.fogEnd <= s.fogStart) {
            fog.Note(" ends before it starts; using 90 to 420");
            s.fogStart = Sky{}.fogStart;
            s.fogEnd = Sky{}.fogEnd;
        }
    }
    return s;
}

// The lighting travels as properties of the material, so ApplySkyLighting needs nothing but the
// material. The names set here must match the ones it and IsSky look up.
std::shared_ptr<Material> MakeMaterial(const Sky& s) {
    // Below the horizon the sky takes the fog's colour, so the fogged far edge of the ground
    // meets it without a seam.
    auto m = engine::RenderSettings::MakeGradientSky(s.top, s.horizon, s.fogColour);
    m->name = s.name;
    m->SetFloat("_Exponent", s.exponent);
    m->SetColor("_SunColor", s.sunColour);
    m->SetFloat("_SunPitch", s.sunPitch);
    m->SetFloat("_SunYaw", s.sunYaw);
    m->SetFloat("_SunIntensity", s.sunIntensity);
    m->SetFloat("_ShadowStrength", s.shadowStrength);
    m->SetColor("_AmbientColor", s.ambient);
    m->SetColor("_FogColor", s.fogColour);
    m->SetFloat("_FogStart", s.fogStart);
    m->SetFloat("_FogEnd", s.fogEnd);
    return m;
}

std::vector<std::shared_ptr<Material>> Read(const std::string& path) {
    const DataReader r = DataReader::Load(path, kFormat);
    const DataReader list = r.Field("skies");
    // The function carries on after a refusal; the fallback is chosen at Finish below.
    if (!list.isArray() || list.size() == 0) r.Refuse(r.source() + " has no \"skies\" list");
    std::vector<std::shared_ptr<Material>> skies;
    // Returning false leaves an entry out, so one that isn't an object costs only itself.
    ReadEach(list, kMaxSkies, skies, [](const DataReader& s, std::shared_ptr<Material>& sky) {
        if (!s.isObject()) {
            s.Note(" is not an object; skipped");
            return false;
        }
        sky = MakeMaterial(ReadSky(s));
        return true;
    });
    // Finish stands first in the condition so that it runs even when no sky was read. If it
    // returns false, the skies already read are dropped as well; the second test covers a list
    // whose entries were all skipped. Either way the caller gets at least one sky.
    if (!r.Finish("using the built-in day sky") || skies.empty()) return {MakeMaterial(Sky{})};
    return skies;
}

// One property each of the sun, the fog and the ambient light stands for the whole set, which
// MakeMaterial writes together.
bool IsSky(const Material& m) {
    return m.HasProperty("_SunPitch") && m.HasProperty("_FogEnd") && m.HasProperty("_AmbientColor");
}

}  // namespace

const std::vector<std::shared_ptr<Material>>& LoadSkies(const std::string& path) {
    // Kept for the whole run and never erased from. A map's elements stay in place when others are
    // added, so references handed out earlier remain valid. The built-in sky of a failed read is
    // kept too, so that path isn't tried again.
    static std::map<std::string, std::vector<std::shared_ptr<Material>>> read;
    auto it = read.find(path);
    if (it == read.end()) it = read.emplace(path, Read(path)).first;
    return it->second;
}

const std::vector<std::shared_ptr<Material>>& LoadSkies() { return LoadSkies(engine::AssetPath("skies.json")); }

// The test comes before the first setter, so a material that isn't one of these skies leaves the
// scene as it was.
bool ApplySkyLighting(const Material& sky) {
    if (!IsSky(sky)) return false;
    engine::RenderSettings::SetAmbientLight(sky.GetColor("_AmbientColor"));
    engine::RenderSettings::SetFog(true);
    // The start and end distances below only have meaning in linear mode.
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogColor(sky.GetColor("_FogColor"));
    engine::RenderSettings::SetFogStartDistance(sky.GetFloat("_FogStart"));
    engine::RenderSettings::SetFogEndDistance(sky.GetFloat("_FogEnd"));
    // A scene without a sun still gets the ambient light and fog, and the result is still true.
    if (engine::Light* sun = engine::Light::sun()) {
        sun->transform().SetEulerAngles(engine::Vector3(sky.GetFloat("_SunPitch"), sky.GetFloat("_SunYaw"), 0.0f));
        sun->color = sky.GetColor("_SunColor");
        sun->intensity = sky.GetFloat("_SunIntensity");
        sun->shadowStrength = sky.GetFloat("_ShadowStrength");
    }
    return true;
}

}  // namespace courier
