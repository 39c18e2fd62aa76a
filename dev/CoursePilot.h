// The autopilot: drives a course from the player's side of the glass, through the HUD's buttons,
// the accelerometer or the on-screen wheel, whichever the stored control mode asks for.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "content/CourseGeometry.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace courier {

class Car;
class controls;
class DragObserver;
class ObserverCollider;
class SteeringControl;

// Each frame it finds the vehicle on the course's centreline, aims at a point a little ahead and
// slows for the curves ahead. It acts only as a player would: fingers on the pedals and on the
// left and right buttons (mode 0), the device's tilt (mode 1), a finger turning the wheel (mode 2).
// On a HUD without touch buttons (a test rig, the development course) its fingers stand on the
// buttons' state directly, as their press and release handlers would set it. It reads the car's
// steering input to know when to let go, and never writes to the car.
class CoursePilot : public engine::Component {
public:
    CoursePilot(std::shared_ptr<const CourseGeometry> course, engine::Ref<controls> hud, engine::Ref<engine::Transform> vehicle);
    CoursePilot(const CoursePilot&) = delete;

    bool holdThrottle = true;
    float offset = 0.0f;         // sideways offset of the line it follows, right positive
    float deadBandDeg = 1.5f;    // heading errors below this press no button
    float lateralGrip = 14.0f;   // units/s²: how hard it corners before it lifts off
    float topSpeed = 38.0f;      // units/s it never asks beyond

    // Distance along the course of the vehicle's nearest centreline point, as last seen (within one
    // lap of a circuit).
    float progress() const { return progress_; }

    void Update() override;
    void OnDisable() override;

    // Puts a pilot on the loaded course's chosen vehicle ("Player" + the stored "selectedcar", the
    // HUD's car). False, with one log line, when the scene has no course, vehicle or HUD.
    static bool Board();
    // Takes the pilot off (its fingers lift). False when there was none.
    static bool Disembark();

    const char* typeName() const override { return "CoursePilot"; }

private:
    // A finger the pilot holds on a HUD object, by screen point.
    struct Finger {
        int id;
        bool down = false;
        engine::Vector2 at{0};
    };
    void Hold(Finger& f, bool want, const char* button);
    void Lift(Finger& f);
    void Steer(float wanted, float current, int mode);
    void TurnWheel(float wantedAngle);
    float WantedSpeed(int mode) const;
    bool Touchable(const char* button);

    std::shared_ptr<const CourseGeometry> course_;
    engine::Ref<controls> hud_;
    engine::Ref<engine::Transform> vehicle_;
    // The vehicle's body and car, looked up once (again only while missing).
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<Car> car_;
    std::size_t cursor_ = 0;
    float progress_ = 0.0f;
    Finger accelerator_{900}, brake_{901}, left_{902}, right_{903}, wheel_{904};
    float wheelAim_ = 0.0f;  // degrees the wheel finger stands at, counter-clockwise from the top
    bool tilted_ = false;
    std::vector<std::pair<const char*, engine::Ref<ObserverCollider>>> targets_;
    engine::Ref<DragObserver> tracker_;
    bool trackerSought_ = false;
};

}  // namespace courier
