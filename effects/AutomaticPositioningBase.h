// Keeps an interface object's distance to the nearer side edge of the screen as in its base layout.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace courier {

// Shared body of AutomaticPositioning and AutomaticPositioning1, which differ only in who calls
// them: the HUD looks up AutomaticPositioning, so an AutomaticPositioning1 places itself alone.
class AutomaticPositioningBase : public engine::Component {
public:
    static constexpr float kNeverPositioned = -99999.0f;

    bool IsProportionatePositioningEnabled = true;
    // Width : height of the base screen; every positioning sets it (9 : 16 portrait, 4 : 3 landscape).
    engine::Vector2 BaseDeviceAspect{4, 3};
    // The camera that renders the object; when unset, the one on the object tagged "MainCamera".
    engine::Ref<engine::Camera> UICamera;
    // The edge margin found by the last positioning, world units; kNeverPositioned until then.
    float OrigPos = kNeverPositioned;
    bool IsObjectPositionSet = false;
    // Positions itself once (enable or start, whichever comes first) and refuses later calls.
    bool isRunAutomatic = true;

    // Positions the object now, unless a positioning is already set or positioning is off.
    void SetPos();

    // Base layout width in world units at orthographic size 5, for a camera aspect and base ratio.
    static float BaseWidth(float cameraAspect, float baseRatio);

    void OnEnable() override;
    void Start() override;
};

}  // namespace courier
