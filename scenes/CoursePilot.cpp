// The test pilot's aim-ahead steering.
#include "scenes/CoursePilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls.h"
#include "scenes/CourseInfo.h"
#include "vehicle/Car.h"

#include <algorithm>
#include <cmath>

namespace courier {

// Drives a vehicle by setting the HUD's button flags. Board looks up the scene's objects and hands
// them to a new pilot component, whose Update then repeats one loop: find the nearest centreline
// sample, aim at a point ahead of it, turn the angle to that point into a wanted steering input,
// and press towards it. The sample index kept between frames is where the next search starts.
bool CoursePilot::Board() {
    engine::GameObject* van = engine::GameObject::Find("Player0");
    engine::GameObject* ui = engine::GameObject::Find("controlsUI");
    controls* hud = ui ? ui->GetComponent<controls>() : nullptr;
    CourseInfo* info = engine::FindObjectOfType<CourseInfo>();
    if (!van || !hud || !info || !info->geometry) {
        engine::Log::Warning("Autopilot: this scene has no course, vehicle \"Player0\" or HUD to drive");
        return false;
    }
    engine::GameObject::Create("Pilot")->AddComponent<CoursePilot>(info->geometry, hud, &van->transform());
    engine::Log::Info("Autopilot: driving \"Player0\"");
    return true;
}

void CoursePilot::Update() {
    controls* hud = hud_.get();
    engine::Transform* v = vehicle_.get();
    if (!hud || !v || !course_) return;

    // Nearest sample, searched a little behind and ahead of the last one (round a circuit); a
    // vehicle covers about one sample per frame.
    const auto& samples = course_->samples();
    const std::size_t n = samples.size();
    const engine::Vector3 p = v->position();
    const bool loop = course_->closed();
    float best = 1e30f;
    std::size_t found = cursor_;
    for (int k = -4; k < 24; ++k) {
        long i = static_cast<long>(cursor_) + k;
        // The remainder of a negative number is negative, so n is added before the second one:
        // with n = 1000, -4 becomes 996.
        if (loop) i = (i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n);
        if (i < 0 || i >= static_cast<long>(n)) continue;
        const engine::Vector3 d = samples[static_cast<std::size_t>(i)].center - p;
        // Height is left out, so only ground distance picks the sample.
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 < best) {
            best = d2;
            found = static_cast<std::size_t>(i);
        }
    }
    cursor_ = found;
    progress_ = samples[cursor_].distance;

    if (!body_) body_ = v->gameObject().GetComponent<engine::Rigidbody>();
    const engine::Rigidbody* rb = body_.get();
    const float speed = rb ? glm::length(rb->velocity()) : 0.0f;
    // A speed of 20 looks 12 units ahead; below 10 it stays at 6.
    const float ahead = std::clamp(speed * 0.6f, 6.0f, 20.0f);
    const engine::Vector3 aim = course_->SurfacePoint(progress_ + ahead, offset);
    const engine::Vector3 local = v->InverseTransformPoint(aim);
    const float errDeg = std::atan2(local.x, local.z) * engine::Math::Rad2Deg;

    // The buttons ramp the car's input; press towards the input this error calls for.
    if (!car_) car_ = v->gameObject().GetComponent<Car>();
    const Car* car = car_.get();
    const float current = car ? car->steeringInput : 0.0f;
    // An error of 5 degrees asks for half input, 10 or more for full.
    const float wanted = std::fabs(errDeg) < deadBandDeg ? 0.0f : std::clamp(errDeg / 10.0f, -1.0f, 1.0f);
    // The 0.05 margin releases both buttons near the target: for a wanted 0.5, right is held until
    // the input reaches 0.45.
    hud->isTurnRight = current < wanted - 0.05f;
    hud->isTurnLeft = current > wanted + 0.05f;
    if (holdThrottle) {
        hud->isAccelerate = true;
        hud->isBrake = false;
    }
}

}  // namespace courier
