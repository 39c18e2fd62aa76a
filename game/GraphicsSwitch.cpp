// The switch sits on a touch target of the popup, so the popup makes it inert with the others.
#include "game/GraphicsSwitch.h"

#include "engine/core/GameObject.h"
#include "game/GraphicsQuality.h"
#include "game/PrefKeys.h"
#include "input/ObserverCollider.h"

namespace courier {

namespace {

// The shift is plain ASCII arithmetic on the first letter, so it counts on Name returning a
// non-empty, lower-case word: "low" becomes "Low".
std::string Capitalised(GraphicsPreset p) {
    std::string s = GraphicsQuality::Name(p);
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

std::string GraphicsSwitch::Shown() {
    const GraphicsPreset setting = GraphicsQuality::Setting();
    // The pick is shown only when measuring is over and a result is stored. Until then Effective
    // gives the meter's current step, which may still fall, so the caption stays "Auto".
    if (setting == GraphicsPreset::Auto && !GraphicsQuality::Measuring() && PrefKeys::GraphicsAutoPreset.Has())
        return "Auto: " + Capitalised(GraphicsQuality::Effective());
    return Capitalised(setting);
}

void GraphicsSwitch::Start() {
    // Down scales from this kept size, not from the current one, so repeated presses don't shrink
    // the button further.
    restScale_ = transform().localScale();
    if (auto* target = GetComponent<ObserverCollider>()) {
        target->TouchDown.Add(ObserverColliderTouchEventHandler::Bind<&GraphicsSwitch::Down>(this));
        target->TouchUp.Add(ObserverColliderTouchEventHandler::Bind<&GraphicsSwitch::Up>(this));
    }
    Show();
}

void GraphicsSwitch::Down(ObserverTouch&) { transform().SetLocalScale(restScale_ * 0.9f); }

void GraphicsSwitch::Up(ObserverTouch&) {
    transform().SetLocalScale(restScale_);
    GraphicsPreset next = GraphicsPreset::Auto;
    switch (GraphicsQuality::Setting()) {
        case GraphicsPreset::Auto: next = GraphicsPreset::Low; break;
        case GraphicsPreset::Low: next = GraphicsPreset::Medium; break;
        case GraphicsPreset::Medium: next = GraphicsPreset::High; break;
        case GraphicsPreset::High: next = GraphicsPreset::Auto; break;
    }
    // Choose must come before Show, which reads the stored setting back. Arriving at auto also
    // deletes its old result.
    GraphicsQuality::Choose(next);
    Show();
}

void GraphicsSwitch::Show() {
    if (engine::TextMesh* t = label.get()) t->text = Shown();
}

}  // namespace courier
