// Starts the back-and-forth tween of the world z coordinate.
#include "vehicle/UpDownObject.h"

#include "engine/tween/Tween.h"

namespace courier {

void UpDownObject::Start() {
    go = &gameObject();
    engine::TweenArgs args;
    args.duration = 3.0f;
    args.ease = engine::TweenEase::Linear;
    args.pingPong = true;
    engine::Tween::MoveTo(go.get(), engine::TweenAxis::Z, -79.0f, args);
}

}  // namespace courier
