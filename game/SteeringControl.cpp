// The steering wheel's grab, follow, clamp and spring-back.
#include "game/SteeringControl.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace courier {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kDeadZone = 20.0f;  // pixels around the centre where the finger turns nothing
}

engine::Rect SteeringControl::getBoundingRect(engine::Transform& obj, const engine::Camera& cam) {
    return getBoundingRect(obj, cam, engine::Rect(0, 0, 0, 0));
}

engine::Rect SteeringControl::getBoundingRect(engine::Transform& obj, const engine::Camera& cam,
                                              const engine::Rect& buffer) {
    const engine::Renderer* r = obj.gameObject().GetComponent<engine::Renderer>();
    if (!r) return engine::Rect(0, 0, 0, 0);
    const engine::Bounds b = r->bounds();
    const Vector3 c = b.center, e = b.extents;
    int i = 0;
    // Every sign combination of the extents gives one of the eight box corners. Both arrays are
    // static scratch, so each call overwrites the corners and points of the one before.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) pos[static_cast<std::size_t>(i++)] = c + Vector3(sx * e.x, sy * e.y, sz * e.z);
    const float h = static_cast<float>(engine::Screen::height());
    for (std::size_t k = 0; k < pos.size(); ++k) {
        points[k] = cam.WorldToScreenPoint(pos[k]);
        // WorldToScreenPoint counts y from the bottom, GUI rectangles from the top: on a 600 pixel
        // high screen, y 100 becomes 500.
        points[k].y = h - points[k].y;
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Vector3& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The width grows by buffer.x + buffer.width because the left edge has already moved out by
    // buffer.x. With x from 100 to 200 and a buffer of x 10, width 5, the rectangle starts at 90
    // and is 115 wide, ending at 205.
    return engine::Rect(minX - buffer.x, minY - buffer.y, (maxX - minX) + buffer.xMax(), (maxY - minY) + buffer.yMax());
}

// Drops any grab and straightens the wheel, but turns only the number: the picture follows at the
// next ApplyRotation. Grabbing needs this call first, since InWheel tests against the rectangle
// measured here.
void SteeringControl::InitializeSteering() {
    trBtnSteering = &transform();
    wheelBeingHeld = false;
    if (engine::Camera* cam = camGUI.get()) {
        wheelPosition = getBoundingRect(transform(), *cam);
    } else {
        engine::Log::Error("SteeringControl on \"" + gameObject().name() + "\": no camGUI; the wheel can't be grabbed");
        wheelPosition = engine::Rect(0, 0, 0, 0);
    }
    // Turns the GUI rectangle's middle back to y up, the space touches come in: height 600,
    // rectangle y 400 and height 100 give a centre y of 150.
    wheelCenter = Vector2(wheelPosition.x + wheelPosition.width / 2.0f,
                          static_cast<float>(engine::Screen::height()) - wheelPosition.y - wheelPosition.height / 2.0f);
    wheelAngle = 0.0f;
}

// The cosine with screen up is just d.y / len: straight up gives 0, level with the centre on
// either side 90, straight down 180. The length test avoids dividing by zero, and the clamp keeps
// rounding from pushing acos out of its range.
float SteeringControl::FingerAngle(const Vector2& p) const {
    const Vector2 d = p - wheelCenter;
    const float len = glm::length(d);
    if (len < 1e-15f) return 0.0f;
    const float cosA = std::clamp(d.y / len, -1.0f, 1.0f);
    return std::acos(cosA) * engine::Math::Rad2Deg;
}

bool SteeringControl::InWheel(const Vector2& screen) const {
    // wheelPosition is in GUI coordinates (y down).
    const Vector2 gui(screen.x, static_cast<float>(engine::Screen::height()) - screen.y);
    return wheelPosition.Contains(gui);
}

void SteeringControl::Follow(const Vector2& p) {
    const float a = FingerAngle(p);
    if (glm::length(p - wheelCenter) > kDeadZone) {
        // Right of the centre, going from 30 to 50 degrees is a clockwise move, so wheelAngle
        // drops by 20; left of it the same change is counter-clockwise and adds 20.
        const float d = a - wheelTempAngle;
        // The angle is unsigned: the side of the centre gives it its direction.
        if (p.x > wheelCenter.x) wheelAngle -= d;
        else wheelAngle += d;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
    // Stored even in the dead zone or at the limit, so the next turn is measured from the last
    // frame: leaving the centre causes no jump, and a finger that overshot the limit turns the
    // wheel back at once.
    wheelTempAngle = a;
}

bool SteeringControl::SpringBack() {
    if (engine::Math::Approximately(wheelAngle, 0.0f)) return true;
    const float step = wheelFreeSpeed * engine::Time::deltaTime();
    // A step larger than what is left would swing past zero, so it lands on zero instead. At 200
    // degrees per second and 0.02 s frames the step is 4: 10, 6, 2, then 0.
    if (std::fabs(step) > std::fabs(wheelAngle)) {
        wheelAngle = 0.0f;
        return false;
    }
    wheelAngle -= wheelAngle > 0.0f ? step : -step;
    return true;
}

void SteeringControl::ApplyRotation() {
    if (engine::Transform* t = trBtnSteering.get())
        t->SetLocalRotation(engine::Math::AngleAxis(wheelAngle, Vector3(0, 0, 1)));
}

bool SteeringControl::KeyTurn() {
    // A finger on the wheel rules; the keys only stand in for one.
    if (wheelBeingHeld && touchId >= 0) return false;
    if (keySteer != 0.0f) {
        const float step = wheelFreeSpeed * engine::Time::deltaTime();
        // A right key lowers the angle, since positive is a left turn.
        wheelAngle = std::clamp(wheelAngle - (keySteer > 0.0f ? step : -step), -maximumAngle, maximumAngle);
        keyTurned_ = true;
        ApplyRotation();
        return true;
    }
    if (!keyTurned_) return false;
    if (SpringBack()) ApplyRotation();
    // The step that lands on zero isn't drawn here. Clearing the flag hands the next frame to the
    // pointer code, whose own SpringBack call draws the wheel straight.
    if (wheelAngle == 0.0f) keyTurned_ = false;
    return true;
}

void SteeringControl::LateUpdate() {
    if (KeyTurn()) return;
    if (engine::Application::platform() == engine::RuntimePlatform::OSXEditor) {
        const Vector3 m = Input::mousePosition();
        const Vector2 mouse(m.x, m.y);
        if (!wheelBeingHeld) {
            if (Input::GetMouseButtonDown(0) && InWheel(mouse)) {
                wheelBeingHeld = true;
                // A grab only records where the pointer is. Turning starts with the next frame's
                // difference, so the wheel doesn't snap to the pointer.
                wheelTempAngle = FingerAngle(mouse);
            }
            if (SpringBack()) ApplyRotation();
            return;
        }
        Follow(mouse);
        if (Input::GetMouseButtonUp(0)) wheelBeingHeld = false;
        ApplyRotation();
        return;
    }

    const std::vector<engine::Touch>& touches = Input::touches();
    if (wheelBeingHeld) {
        for (const engine::Touch& t : touches) {
            if (t.fingerId != touchId) continue;
            touchPosition = t.position;
            // Follow still runs after the loop, so the finger's last position counts on the frame
            // it lifts; the spring-back starts on the next one.
            if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) wheelBeingHeld = false;
        }
        Follow(touchPosition);
        ApplyRotation();
        return;
    }
    for (const engine::Touch& t : touches) {
        if (t.phase == engine::TouchPhase::Began && InWheel(t.position)) {
            wheelBeingHeld = true;
            wheelTempAngle = FingerAngle(t.position);
            touchId = t.fingerId;
        }
    }
    if (SpringBack()) ApplyRotation();
}

}  // namespace courier
