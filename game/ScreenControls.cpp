// The screens' shared touch and popup helpers.
#include "game/ScreenControls.h"

#include "engine/tween/Tween.h"
#include "input/ObserverCollider.h"
#include "input/ObserverTouch.h"

namespace courier {

// Helpers for the screens' controllers: one turns a touch into the object under it, the other
// packs a popup's scaling into tween arguments and starts it.
engine::GameObject* Touched(ObserverTouch& t) {
    ObserverCollider* c = t.TouchCollider.get();
    return c ? &c->gameObject() : nullptr;
}

void TweenPopupScaleY(engine::GameObject* popup, float y, float seconds, engine::Component* owner, const char* done,
                      std::any argument) {
    engine::TweenArgs args;
    args.duration = seconds;
    args.ease = engine::TweenEase::Linear;
    args.ignoreTimeScale = true;
    // Needs both the owner and the name; with either missing the popup still scales, but nothing
    // is called and `argument` is dropped.
    if (owner && done) {
        args.onCompleteTarget = engine::Ref<engine::Component>(owner);
        args.onComplete = done;
        args.onCompleteArgument = std::move(argument);
    }
    engine::Tween::ScaleTo(popup, engine::TweenAxis::Y, y, args);
}

}  // namespace courier
