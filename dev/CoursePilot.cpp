// The autopilot's aim, speed and hands: fingers fed to the touch layer, or the tilt fed to the sensor.
#include "dev/CoursePilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/device/Input.h"
#include "engine/automation/ObjectCommands.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PlayerPrefs.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/PrefKeys.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "content/CourseInfo.h"
#include "vehicle/Car.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace courier {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kWheelStepDeg = 12.0f;  // the most a finger turns the wheel in one frame
}

CoursePilot::CoursePilot(std::shared_ptr<const CourseGeometry> course, engine::Ref<controls> hud,
                         engine::Ref<engine::Transform> vehicle)
    : course_(std::move(course)), hud_(std::move(hud)), vehicle_(std::move(vehicle)) {
    // Its fingers land before the touch tracker reads this frame's touches, as a device's would.
    executionOrder = DragObserver::kExecutionOrder - 10;
}

bool CoursePilot::Board() {
    engine::GameObject* ui = engine::GameObject::Find("controlsUI");
    controls* hud = ui ? ui->GetComponent<controls>() : nullptr;
    engine::GameObject* van = hud && hud->objCar ? &hud->objCar->gameObject() : engine::GameObject::Find("Player0");
    CourseInfo* info = engine::FindObjectOfType<CourseInfo>();
    if (!van || !hud || !info || !info->geometry) {
        engine::Log::Warning("Autopilot: this scene has no course, vehicle or HUD to drive");
        return false;
    }
    if (engine::FindObjectOfType<CoursePilot>()) return true;
    engine::GameObject::Create("Pilot")->AddComponent<CoursePilot>(info->geometry, hud, &van->transform());
    engine::Log::Info("Autopilot: driving \"" + van->name() + "\"");
    return true;
}

bool CoursePilot::Disembark() {
    CoursePilot* p = engine::FindObjectOfType<CoursePilot>();
    if (!p) return false;
    p->SetEnabled(false);  // lifts its fingers now
    engine::Destroy(&p->gameObject());
    engine::Log::Info("Autopilot: off");
    return true;
}

bool CoursePilot::Touchable(const char* button) {
    controls* hud = hud_.get();
    // The scene's touch tracker, looked for once: a scene built without one (the development course)
    // has none for its whole life, and asking the tracker again each frame would log each time.
    if (!trackerSought_) {
        trackerSought_ = true;
        tracker_ = engine::FindObjectOfType<DragObserver>();
    }
    if (!hud || !tracker_) return false;
    // Looked up once per button (again only while missing).
    engine::Ref<ObserverCollider>* slot = nullptr;
    for (auto& [name, target] : targets_)
        if (std::strcmp(name, button) == 0) slot = &target;
    if (!slot) {
        targets_.emplace_back(button, engine::Ref<ObserverCollider>());
        slot = &targets_.back().second;
    }
    if (!*slot)
        if (engine::Transform* t = hud->transform().Find(button)) *slot = t->gameObject().GetComponent<ObserverCollider>();
    ObserverCollider* target = slot->get();
    return target && target->isActiveAndEnabled();
}

void CoursePilot::Lift(Finger& f) {
    if (!f.down) return;
    engine::Input::FeedTouchUp(f.id);
    f.down = false;
}

void CoursePilot::Hold(Finger& f, bool want, const char* button) {
    if (!want) {
        Lift(f);
        return;
    }
    if (f.down) return;
    engine::Rect r;
    std::string why;
    if (!engine::ObjectCommands::ScreenRect(std::string("controlsUI/") + button, r, why)) return;
    f.at = r.center();
    engine::Input::FeedTouchDown(f.id, f.at);
    f.down = true;
}

void CoursePilot::OnDisable() {
    for (Finger* f : {&accelerator_, &brake_, &left_, &right_, &wheel_}) Lift(*f);
    if (tilted_) engine::Input::FeedAcceleration(Vector3(0, 0, -1));
    tilted_ = false;
}

float CoursePilot::WantedSpeed(int mode) const {
    // The tightest curve within the next stretch sets the speed: v² = grip × radius. The tilt and
    // the wheel turn the front wheels less than the buttons do, so with them it corners gentler.
    const auto& samples = course_->samples();
    float k = 0.0f;
    const float reach = 60.0f;
    for (std::size_t i = cursor_, n = samples.size(); i < n && samples[i].distance < progress_ + reach; ++i)
        k = std::max(k, std::fabs(samples[i].curvature));
    if (course_->closed() && progress_ + reach > course_->length())
        for (std::size_t i = 0; i < samples.size() && samples[i].distance < progress_ + reach - course_->length(); ++i)
            k = std::max(k, std::fabs(samples[i].curvature));
    const float grip = mode == 0 ? lateralGrip : lateralGrip * 0.5f;
    return k > 1e-4f ? std::min(topSpeed, std::sqrt(grip / k)) : topSpeed;
}

void CoursePilot::TurnWheel(float wantedAngle) {
    controls* hud = hud_.get();
    SteeringControl* wheel = hud ? hud->objStrControl.get() : nullptr;
    if (!wheel) return;
    const engine::Rect& box = wheel->wheelPosition;
    const float radius = 0.35f * std::min(std::fabs(box.width), std::fabs(box.height));
    if (radius <= 25.0f || !wheel->isActiveAndEnabled()) {
        // No wheel on the screen to put a finger on: the desktop's arrow keys stand in.
        const float diff = wantedAngle - wheel->wheelAngle;
        wheel->keySteer = std::fabs(diff) < 2.0f ? 0.0f : diff > 0.0f ? -1.0f : 1.0f;
        return;
    }
    const Vector2 centre = wheel->wheelCenter;
    if (!wheel_.down) {
        wheelAim_ = 0.0f;
        wheel_.at = centre + Vector2(0, radius);
        engine::Input::FeedTouchDown(wheel_.id, wheel_.at);
        wheel_.down = true;
        return;
    }
    // Where the finger goes: as far round as the wheel should be, in small steps, and never across
    // the top in one step (the wheel reads the finger's angle from the top, unsigned).
    const float target = wheelAim_ + (wantedAngle - wheel->wheelAngle);
    float next = wheelAim_ + std::clamp(target - wheelAim_, -kWheelStepDeg, kWheelStepDeg);
    if ((wheelAim_ > 0.0f && next < 0.0f) || (wheelAim_ < 0.0f && next > 0.0f)) next = 0.0f;
    next = std::clamp(next, -150.0f, 150.0f);
    wheelAim_ = next;
    const float a = next * engine::Math::Deg2Rad;
    wheel_.at = centre + Vector2(-std::sin(a), std::cos(a)) * radius;
    engine::Input::FeedTouchMove(wheel_.id, wheel_.at);
}

void CoursePilot::Steer(float wanted, float current, int mode) {
    controls* hud = hud_.get();
    const float sens = PrefKeys::SteeringSensitivityNow.Get();
    switch (mode) {
        case 0: {
            const bool right = current < wanted - 0.05f, left = current > wanted + 0.05f;
            if (Touchable("btnLeft") && Touchable("btnRight")) {
                Hold(right_, right, "btnRight");
                Hold(left_, left, "btnLeft");
            } else {
                hud->isTurnRight = right;
                hud->isTurnLeft = left;
            }
            break;
        }
        case 1: {
            // The car steers by n.x · sensitivity / 2; the tilt stays within the range it reads.
            const float x = sens > 0.0f ? std::clamp(wanted / (sens * 0.5f), -0.5f, 0.5f) : 0.0f;
            engine::Input::FeedAcceleration(Vector3(x, 0.0f, -std::sqrt(1.0f - x * x)));
            tilted_ = true;
            break;
        }
        case 2: {
            // The car steers by (angle / -100) · sensitivity / 4.
            const float angle = sens > 0.0f ? std::clamp(-100.0f * wanted / (sens * 0.25f), -85.0f, 85.0f) : 0.0f;
            TurnWheel(angle);
            break;
        }
        default:
            break;
    }
}

void CoursePilot::Update() {
    controls* hud = hud_.get();
    engine::Transform* v = vehicle_.get();
    if (!hud || !v || !course_) return;
    // Once the level has ended its fingers leave the glass, as a player's would: a finger still
    // down would go on to the result popup or a full-screen ad and hold it.
    if (gameplay::isGameStopped) {
        OnDisable();
        return;
    }

    // Nearest sample, searched a little behind and ahead of the last one (round a circuit); a
    // vehicle covers about one sample per frame.
    const auto& samples = course_->samples();
    const std::size_t n = samples.size();
    const Vector3 p = v->position();
    const bool loop = course_->closed();
    float best = 1e30f;
    std::size_t found = cursor_;
    for (int k = -4; k < 24; ++k) {
        long i = static_cast<long>(cursor_) + k;
        if (loop && (i < 0 || i >= static_cast<long>(n))) i = (i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n);
        if (i < 0 || i >= static_cast<long>(n)) continue;
        const Vector3 d = samples[static_cast<std::size_t>(i)].center - p;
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
    const float ahead = std::clamp(speed * 0.6f, 6.0f, 20.0f);
    const Vector3 aim = course_->SurfacePoint(progress_ + ahead, offset);
    const Vector3 local = v->InverseTransformPoint(aim);
    const float errDeg = std::atan2(local.x, local.z) * engine::Math::Rad2Deg;

    if (!car_) car_ = v->gameObject().GetComponent<Car>();
    const Car* car = car_.get();
    const float current = car ? car->steeringInput : 0.0f;
    const float wanted = std::fabs(errDeg) < deadBandDeg ? 0.0f : std::clamp(errDeg / 10.0f, -1.0f, 1.0f);
    const int mode = PrefKeys::GameControlNow.Get();
    Steer(wanted, current, mode);

    if (!holdThrottle) return;
    float limit = WantedSpeed(mode);
    // With the tilt or the wheel, off the line by more than they can take back at this speed: lift
    // off, then brake.
    const float error = std::fabs(errDeg);
    if (mode != 0 && error > 10.0f) limit = 6.0f;
    else if (mode != 0 && error > 5.0f) limit = std::min(limit, speed - 1.0f);
    const bool accelerate = speed < limit;
    const bool brake = speed > limit + 3.0f;
    if (Touchable("btnAccelerate") && Touchable("btnBrake")) {
        Hold(accelerator_, accelerate, "btnAccelerate");
        Hold(brake_, brake && !accelerate, "btnBrake");
    } else {
        hud->isAccelerate = accelerate;
        hud->isBrake = brake && !accelerate;
    }
}

}  // namespace courier
