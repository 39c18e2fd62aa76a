// A simple driver for tests and benchmarks: holds the throttle and works the steering buttons along a course.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "scenes/CourseGeometry.h"

#include <memory>

namespace engine {
class Rigidbody;
}

namespace courier {

class Car;
class controls;

// Each frame it aims at a point on the centreline a little ahead of the vehicle and presses the
// HUD's left or right button (as a player would) to turn towards it. It reads the car's steering
// input to know when to let go, and never writes to the car.
class CoursePilot : public engine::Component {
public:
    CoursePilot(std::shared_ptr<const CourseGeometry> course, engine::Ref<controls> hud, engine::Ref<engine::Transform> vehicle)
        : course_(std::move(course)), hud_(std::move(hud)), vehicle_(std::move(vehicle)) {}

    bool holdThrottle = true;
    float offset = 0.0f;        // sideways offset of the line it follows, right positive
    float deadBandDeg = 1.5f;   // heading errors below this press no button

    // Distance along the course of the vehicle's nearest centreline point, as last seen (within one
    // lap of a circuit).
    float progress() const { return progress_; }

    void Update() override;

    // Puts a pilot on the loaded course's vehicle "Player0", steering with the HUD's buttons.
    // False, with one log line, when the scene has no course, vehicle or HUD.
    static bool Board();

    const char* typeName() const override { return "CoursePilot"; }

private:
    std::shared_ptr<const CourseGeometry> course_;
    engine::Ref<controls> hud_;
    engine::Ref<engine::Transform> vehicle_;
    // The vehicle's body and car, looked up once (again only while missing).
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<Car> car_;
    std::size_t cursor_ = 0;
    float progress_ = 0.0f;
};

}  // namespace courier
