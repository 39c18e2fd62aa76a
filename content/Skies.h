// The sky materials of the driving scenes, read from assets/skies.json, each carrying the sun,
// ambient light and fog that go with it.
#pragma once

#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace courier {

// Every sky of the file, in file order: "Skybox/Gradient" materials named after their sky, whose
// lighting rides on them as "_SunColor", "_SunPitch", "_SunYaw" (degrees), "_SunIntensity",
// "_ShadowStrength", "_AmbientColor", "_FogColor", "_FogStart" and "_FogEnd" (world units). Read
// once per path and shared. A bad value is named in one line and its default kept; a file that
// can't be read gives the one built-in day sky, with one line. Never empty.
const std::vector<std::shared_ptr<engine::Material>>& LoadSkies(const std::string& path);
// The game's own file, assets/skies.json.
const std::vector<std::shared_ptr<engine::Material>>& LoadSkies();

// Sets the scene's sun, ambient light and fog from a sky material of LoadSkies; any other material
// changes nothing. True when it did.
bool ApplySkyLighting(const engine::Material& sky);

}  // namespace courier
