// The sky table: every sky brings its own sun, ambient light and fog, and the scene follows the sky
// the level controller sets.
#include "GameFixture.h"

#include "engine/render/AssetPath.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "content/Skies.h"
#include "scenes/SkyLighting.h"

#include <filesystem>
#include <fstream>

using namespace courier;
using engine::RenderSettings;

namespace {

// Checks the sky table from file to screen. LoadSkies turns each entry into a skybox material that
// also carries the sun, ambient and fog values as named properties, and SkyLighting copies those
// of the current skybox to the render settings and the sun when a frame runs. The tests cover the
// shipped table, the fallbacks for bad input, and that copying. This helper puts a hand-written
// table in the temporary folder, overwriting one of the same name, and returns its path for
// LoadSkies.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST_F(GameTest, TheShippedSkiesAreFourOrMoreEachWithLightAndFogToMatch) {
    const auto& skies = LoadSkies();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(engine::Log::History().empty()) << engine::Log::History().front();
    ASSERT_GE(skies.size(), 4u);
    for (const auto& sky : skies) {
        SCOPED_TRACE(sky->name);
        EXPECT_EQ(sky->shader()->name(), "Skybox/Gradient");
        // Below the horizon the sky is the fog's colour, so the far edge of the ground fades into it.
        EXPECT_EQ(sky->GetColor("_GroundColor"), sky->GetColor("_FogColor"));
        EXPECT_LT(sky->GetFloat("_FogStart"), sky->GetFloat("_FogEnd"));
        EXPECT_LE(sky->GetFloat("_FogEnd"), 600.0f) << "the fog hides the ground's far edge";
        EXPECT_GT(sky->GetFloat("_SunPitch"), 5.0f) << "a sun above the horizon";
    }
    for (const char* name : {"day", "dusk", "overcast"}) {
        bool found = false;
        for (const auto& sky : skies) found = found || sky->name == name;
        EXPECT_TRUE(found) << name;
    }
    // Comparing addresses shows that both calls return the same table, not an equal copy.
    EXPECT_EQ(&LoadSkies(), &LoadSkies()) << "read once";
}

TEST_F(GameTest, ABadSkyValueIsNamedAndAnUnreadableFileGivesTheDaySky) {
    // The one sky has two faults: a pitch of 120 and a fog that starts at 300 but ends at 100. The
    // sky is kept, and only the faulty values are replaced.
    const auto& partial = LoadSkies(WriteFile("skies-bad.json", R"({"skies": [
        {"name": "odd", "top": [0, 0, 1], "horizon": [1, 1, 1], "exponent": 0.5,
         "sun": {"pitch": 120, "yaw": 0, "colour": [1, 1, 1], "intensity": 1, "shadowStrength": 0.5},
         "ambient": [0.5, 0.5, 0.5], "fog": {"colour": [1, 1, 1], "start": 300, "end": 100}}]})"));
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0]->name, "odd");
    // The rejected 120 is replaced by 50, not clamped to the nearest limit.
    EXPECT_FLOAT_EQ(partial[0]->GetFloat("_SunPitch"), 50.0f);
    EXPECT_EQ(LogCount("skies-bad.json: skies[0].sun.pitch"), 1);
    EXPECT_EQ(LogCount("skies-bad.json: skies[0].fog ends before it starts"), 1);
    EXPECT_LT(partial[0]->GetFloat("_FogStart"), partial[0]->GetFloat("_FogEnd"));

    const auto& none = LoadSkies("/nonexistent/skies.json");
    // A file that can't be read still gives one usable sky, so a caller may take the first without
    // checking for an empty table.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0]->name, "day");
    EXPECT_EQ(LogCount("/nonexistent/skies.json"), 1);
}

TEST_F(GameTest, TheSceneTakesTheLightAndFogOfWhicheverSkyIsSet) {
    const auto& skies = LoadSkies();
    ASSERT_GE(skies.size(), 2u);
    engine::Light* sun = nullptr;
    // The lambda fills the outer pointer through its reference capture, and the loop below reads
    // the light through it.
    Load([&sun] {
        engine::GameObject* go = engine::GameObject::Create("Sun");
        sun = go->AddComponent<engine::Light>();
        RenderSettings::SetSun(sun);
        go->AddComponent<SkyLighting>();
    });
    // With two or more skies each step picks a different sky from the one before, so values left
    // over from the previous step can't pass for an update. With exactly two the order is 1, 0, 1.
    for (std::size_t i : {std::size_t{1}, std::size_t{0}, skies.size() - 1}) {
        const engine::Material& sky = *skies[i];
        SCOPED_TRACE(sky.name);
        RenderSettings::SetSkybox(skies[i]);  // as the level controller does when it starts
        // Setting the skybox alone doesn't move the light: SkyLighting needs a frame to pick up
        // the change.
        engine::FrameLoop::RunFrames(1);
        EXPECT_TRUE(RenderSettings::fog());
        EXPECT_EQ(RenderSettings::fogColor(), sky.GetColor("_FogColor"));
        EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), sky.GetFloat("_FogEnd"));
        EXPECT_EQ(RenderSettings::ambientLight(), sky.GetColor("_AmbientColor"));
        EXPECT_EQ(sun->color, sky.GetColor("_SunColor"));
        EXPECT_FLOAT_EQ(sun->intensity, sky.GetFloat("_SunIntensity"));
        // The angle is read back from the light's rotation, so it is compared with a tolerance.
        EXPECT_NEAR(sun->transform().eulerAngles().x, sky.GetFloat("_SunPitch"), 1e-3f);
    }
    // A sky of no table leaves the light as it was.
    const engine::Color before = RenderSettings::ambientLight();
    // This material is built directly and has none of the table's light values. The ambient light
    // must stay that of the last sky in the loop.
    RenderSettings::SetSkybox(RenderSettings::MakeGradientSky(engine::Color(0, 0, 1, 1), engine::Color(1, 1, 1, 1),
                                                              engine::Color(0, 1, 0, 1)));
    engine::FrameLoop::RunFrames(1);
    EXPECT_EQ(RenderSettings::ambientLight(), before);
}
