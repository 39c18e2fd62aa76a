// Re-placing the interface after a resize.
#include "scenes/HudResize.h"

#include "effects/AutomaticPositioning1.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "game/controls.h"

namespace courier {

// Keeps the local x of each self-placing object it finds, and on a change of screen width or
// height puts that x back and places the object again, then has the controls lay themselves out.
void HudResize::Remember(controls& hud) {
    hud_ = &hud;
    RememberLayout();
}

void HudResize::RememberLayout() {
    std::vector<AutomaticPositioning1*> all;
    gameObject().GetComponentsInChildren<AutomaticPositioning1>(all, true);
    // Appends without clearing, so a second call would list the same objects twice.
    for (AutomaticPositioning1* ap : all) base_.emplace_back(ap, ap->transform().localPosition().x);
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
}

void HudResize::Update() {
    if (engine::Screen::width() == width_ && engine::Screen::height() == height_) return;
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    for (auto& [ref, x] : base_) {
        AutomaticPositioning1* ap = ref.get();
        if (!ap) continue;
        engine::Vector3 p = ap->transform().localPosition();
        // Only x is restored, so SetPos starts from the remembered value and not from its previous
        // result.
        p.x = x;
        ap->transform().SetLocalPosition(p);
        ap->IsObjectPositionSet = false;
        ap->SetPos();
    }
    if (controls* hud = hud_.get()) hud->setControls();
}

}  // namespace courier
