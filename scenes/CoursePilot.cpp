// The test pilot's aim-ahead steering.
#include "scenes/CoursePilot.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls.h"
#include "vehicle/Car.h"

#include <algorithm>
#include <cmath>

namespace courier {

void CoursePilot::Update() {
    controls* hud = hud_.get();
    engine::Transform* v = vehicle_.get();
    if (!hud || !v || !course_) return;

    // Nearest sample, searched a little behind and ahead of the last one.
    const auto& samples = course_->samples();
    const engine::Vector3 p = v->position();
    const std::size_t lo = cursor_ > 10 ? cursor_ - 10 : 0;
    const std::size_t hi = std::min(samples.size(), cursor_ + 120);
    float best = 1e30f;
    for (std::size_t i = lo; i < hi; ++i) {
        const engine::Vector3 d = samples[i].center - p;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 < best) {
            best = d2;
            cursor_ = i;
        }
    }
    progress_ = samples[cursor_].distance;

    const engine::Rigidbody* rb = v->gameObject().GetComponent<engine::Rigidbody>();
    const float speed = rb ? glm::length(rb->velocity()) : 0.0f;
    const float ahead = std::clamp(speed * 0.6f, 6.0f, 20.0f);
    const engine::Vector3 aim = course_->SurfacePoint(progress_ + ahead, offset);
    const engine::Vector3 local = v->InverseTransformPoint(aim);
    const float errDeg = std::atan2(local.x, local.z) * engine::Math::Rad2Deg;

    // The buttons ramp the car's input; press towards the input this error calls for.
    const Car* car = v->gameObject().GetComponent<Car>();
    const float current = car ? car->steeringInput : 0.0f;
    // Past the finish line there is no course left to follow: straight on.
    const bool finished = progress_ >= course_->spec().finishLine.distance - 5.0f;
    const float wanted =
        finished || std::fabs(errDeg) < deadBandDeg ? 0.0f : std::clamp(errDeg / 10.0f, -1.0f, 1.0f);
    hud->isTurnRight = current < wanted - 0.05f;
    hud->isTurnLeft = current > wanted + 0.05f;
    if (holdThrottle) {
        hud->isAccelerate = true;
        hud->isBrake = false;
    }
}

}  // namespace courier
