// Re-placing the interface after a resize.
#include "scenes/HudResize.h"

#include "effects/AutomaticPositioning1.h"
#include "effects/CoveredStrip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "game/controls.h"

namespace courier {

// Records where objects stand at their base layout, then compares the screen's size and covered
// strip with the last seen values on each update. When either differs, objects go back to their
// recorded base before being shifted again, so repeated changes never add up. A new size also
// re-places the side-edge objects; a strip change alone leaves them be.
void HudResize::Remember(controls& hud) {
    hud_ = &hud;
    RememberLayout();
}

// Call once: base_ is appended to, so a second call would record x values that may already have
// been moved.
void HudResize::RememberLayout() {
    std::vector<AutomaticPositioning1*> all;
    gameObject().GetComponentsInChildren<AutomaticPositioning1>(all, true);
    for (AutomaticPositioning1* ap : all) base_.emplace_back(ap, ap->transform().localPosition().x);
    // Taking the size here keeps the first Update from seeing the initial -1 as a resize.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
}

void HudResize::KeepAbove(std::vector<engine::Transform*> group) {
    Group g;
    for (engine::Transform* t : group)
        if (t) g.members.emplace_back(t, t->localPosition().y);
    groups_.push_back(std::move(g));
}

void HudResize::KeepPopupAbove(engine::Transform* popup, const engine::Rect& outline) {
    if (popup) popups_.push_back({popup, popup->localPosition().y, outline});
    // Lifts at once, because Update acts only on a change and the strip may already be showing.
    LiftPopups();
}

void HudResize::LiftPopups() {
    for (Popup& p : popups_) {
        engine::Transform* t = p.popup.get();
        if (!t) continue;
        engine::Vector3 local = t->localPosition();
        // Back to base before measuring: with a base of 0 and a lift of 0.4, a second pass would
        // otherwise start from 0.4.
        local.y = p.baseY;
        t->SetLocalPosition(local);
        const float dy = CoveredStrip::PopupLiftFor(t->position(), p.outline, t->gameObject().layer());
        if (dy <= 0.0f) continue;
        engine::Vector3 at = t->position();
        at.y += dy;
        t->SetPosition(at);
    }
}

void HudResize::LiftGroups() {
    for (Group& g : groups_) {
        std::vector<engine::Transform*> members;
        for (auto& [ref, y] : g.members) {
            engine::Transform* t = ref.get();
            if (!t) continue;
            engine::Vector3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
            members.push_back(t);
        }
        // Handed over together, once every surviving member is back at its base height.
        CoveredStrip::Lift(members);
    }
}

void HudResize::Update() {
    const engine::Rect covered = engine::Screen::covered();
    const bool stripChanged = covered.x != covered_.x || covered.y != covered_.y || covered.width != covered_.width ||
                              covered.height != covered_.height;
    // Stored before the branches, so a resize uses up a simultaneous strip change too.
    covered_ = covered;
    if (engine::Screen::width() == width_ && engine::Screen::height() == height_) {
        if (!stripChanged) return;
        LiftGroups();
        LiftPopups();
        if (controls* hud = hud_.get()) hud->setControls();
        return;
    }
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    for (auto& [ref, x] : base_) {
        AutomaticPositioning1* ap = ref.get();
        if (!ap) continue;
        engine::Vector3 p = ap->transform().localPosition();
        p.x = x;
        ap->transform().SetLocalPosition(p);
        // Cleared before SetPos, since these objects otherwise place themselves only once.
        ap->IsObjectPositionSet = false;
        ap->SetPos();
    }
    LiftGroups();
    LiftPopups();
    // Null on screens that called only RememberLayout.
    if (controls* hud = hud_.get()) hud->setControls();
}

}  // namespace courier
