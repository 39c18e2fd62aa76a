// The turning plinth top.
#include "scenes/Turntable.h"

#include "animate/Animate.h"
#include "animate/InvokeDelagate.h"
#include "animate/RotateToKeyFrameParam.h"
#include "animate/SequenceKeyFrame.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <memory>

namespace courier {

void Turntable::Start() {
    if (degreesPerSecond > 0) Turn();
}

void Turntable::Update() {
    if (viewReach <= 0.0f || degreesPerSecond <= 0.0f) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const bool inView = std::fabs(cam->transform().position().z - viewZ) < viewReach;
    if (inView && !inView_) {
        if (Animate* director = Animate::Instance()) director->Stop(id);
        Turn();
    }
    inView_ = inView;
}

void Turntable::Turn(int, const std::any&) {
    Animate* director = Animate::Instance();
    if (!director) return;  // logged; the vehicle stands still
    // A full turn ends where it began, so each turn starts again from the rest angle without a jump.
    transform().SetLocalEulerAngles(engine::Vector3(0, restHeading, 0));
    director->PlaySequence(
        id, {std::make_shared<RotateToKeyFrameParam>(id, &transform(), engine::Vector3(0, restHeading + 360.0f, 0),
                                                      360.0f / degreesPerSecond, 0.0f, Ease::Linear),
              std::make_shared<InvokeDelagate>(id, AnimateInvokeHandler::Bind<&Turntable::Turn>(this))});
}

}  // namespace courier
