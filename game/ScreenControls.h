// What the screens' controllers share: the object a touch landed on, and a popup opening or closing
// by its y scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <any>

namespace courier {

class ObserverTouch;

// The object whose collider the touch is on, or null.
engine::GameObject* Touched(ObserverTouch& t);

// Tweens `popup`'s y scale to `y` over `seconds`, linear, on unscaled time (popups open over a
// paused game). With `done` named, `owner`'s operation of that name runs at the end with `argument`.
void TweenPopupScaleY(engine::GameObject* popup, float y, float seconds, engine::Component* owner = nullptr,
                      const char* done = nullptr, std::any argument = {});

}  // namespace courier
