// A raycast wheel: suspension, rolling and sideways friction pushed into the vehicle's rigid body.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleSettings.h"

namespace courier {

class Car;

// Lives on a wheel mount below the vehicle's root object. Every physics step it casts one ray
// down its mount; on ground that is not part of its own vehicle it pushes the body with a spring,
// a damper and forward and sideways friction at the contact point, and it places and spins the
// mount's "Graphic" child. Forces are in the engine's units, lengths in world units.
// Its settings (WheelSettings) are the vehicle data's "wheel" fields.
class Wheel : public engine::Component, public WheelSettings {
public:
    // Run-time state.
    engine::RaycastHit hit;                   // last ground contact
    engine::Ref<engine::Rigidbody> parent;    // the vehicle's body, on the root object
    engine::Ref<engine::Transform> graphic;   // the visible tyre, child "Graphic"
    float wheelCircumference = 0.0f;
    float usedForwardFriction = 0.0f;
    float usedSideFriction = 0.0f;
    float forwardSlip = 0.0f;
    float sideSlip = 0.0f;
    engine::Ref<Car> car;                     // set by the car at its creation
    bool driven = false;                      // set by the car when it starts
    float speed = 0.0f;                       // rim speed, units/s, positive forward
    // The ray meets only the static world: a ghost's wheels, which must not stand on the player's car.
    bool groundOnly = false;

    // Whether the last step found ground (not part of this vehicle).
    bool grounded() const { return grounded_; }

    // Creation: find the body and the tyre, measure the tyre.
    void Awake() override;
    void FixedUpdate() override;
    // One wheel step of dt seconds.
    void Step(float dt);

    const char* typeName() const override { return "Wheel"; }

private:
    bool grounded_ = false;
};

// Whether the body takes part in the simulation: false once it fell out of the world (or was
// switched off). Builds a body that the world has not seen yet.
bool BodySimulated(const engine::Rigidbody& body);

}  // namespace courier
