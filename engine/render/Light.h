// A light source; the renderer uses one directional light as the sun.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    Light();
    Light(const Light& o);
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.65f;  // 0 = no darkening, 1 = full

    // The sun: RenderSettings::sun() when it is set and enabled, else the first enabled directional light
    // of the loaded scene, else nullptr (ambient light only).
    static Light* sun();

    const char* typeName() const override { return "Light"; }
};

}  // namespace engine
