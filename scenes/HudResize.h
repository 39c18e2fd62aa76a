// Lays the driving screen's interface out again when the window changes size.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"

#include <utility>
#include <vector>

namespace courier {

class AutomaticPositioning1;
class controls;

// On the interface's root. The side-edge objects that place themselves once are put back at their
// base x and placed again, then the HUD lays its buttons out for the new shape. When the banner's
// strip comes or goes the bottom-anchored groups are put back at their base height and raised
// above it again.
class HudResize : public engine::Component {
public:
    // Takes the base layout of every self-placing object under this one; call before they place themselves.
    void Remember(controls& hud);
    // The same for a screen without the HUD (the menus): only the self-placing objects.
    void RememberLayout();
    // A bottom-anchored group that rises above the banner's strip while it shows (the HUD's buttons
    // do so in their own layout). Call once its objects stand at their base layout.
    void KeepAbove(std::vector<engine::Transform*> group);
    // A popup that stands in the room above the banner's strip while it shows, centred there; at
    // its base height otherwise. `outline` is the open popup's outline (its panel, with anything
    // that reaches past it), world units about the popup's position.
    void KeepPopupAbove(engine::Transform* popup, const engine::Rect& outline);

    void Update() override;

    const char* typeName() const override { return "HudResize"; }

private:
    engine::Ref<controls> hud_;
    std::vector<std::pair<engine::Ref<AutomaticPositioning1>, float>> base_;
    struct Group {
        std::vector<std::pair<engine::Ref<engine::Transform>, float>> members;  // with their base local y
    };
    void LiftGroups();
    void LiftPopups();
    struct Popup {
        engine::Ref<engine::Transform> popup;
        float baseY;  // local
        engine::Rect outline;
    };
    std::vector<Popup> popups_;

    std::vector<Group> groups_;
    engine::Rect covered_{0, 0, 0, 0};
    int width_ = -1, height_ = -1;
};

}  // namespace courier
