// The car controller: control input to steering and throttle, the wheel mounts' steering and the motor.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/CarDriver.h"
#include "vehicle/CarInput.h"
#include "vehicle/VehicleSettings.h"

namespace courier {

class Wheel;

// Lives on the vehicle's root object, next to its Rigidbody. Every physics step it takes its
// input from its driver (the buttons, the steering wheel or the tilt, by the control mode), turns
// the front (and optionally rear) mounts and runs a one-dimensional motor whose speed the driven
// wheels grip towards; the wheels feed their friction back through AddForceOnMotor.
// Its settings (CarSettings) are the vehicle data's "car" fields.
class Car : public engine::Component, public CarSettings {
public:
    engine::Ref<engine::Transform> wheelFL, wheelFR, wheelBL, wheelBR;  // the four mounts
    engine::Vector3 centerOfMass{0}; // the body's centre of mass, vehicle-local

    engine::Ref<Wheel> scriptWheelFL, scriptWheelFR, scriptWheelBL, scriptWheelBR;

    float steeringInput = 0.0f;      // negative = left
    float motorInput = 0.0f;         // positive = forward
    float motorTorque = 0.0f;
    float motorAccel = 0.0f;
    float motorSpeed = 0.0f;         // units/s; negative = backward
    float steeringAngle = 0.0f;      // degrees, from the last motor step

    engine::Ref<engine::AudioSource> auTyreCollect;

    // This step's control input, and who fills it (found on the vehicle at creation).
    CarInput input;
    engine::Ref<CarDriver> driver;

    // Driven wheels on the ground pull the motor towards the ground's speed.
    void AddForceOnMotor(float force);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // One physics step of dt seconds (the step's fixed delta).
    void Step(float dt);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collision& collision) override;

    const char* typeName() const override { return "Car"; }

private:
    void SteeringFromInput(float dt);
    float Sensitivity();
    void SteerMounts();
    void RunMotor(float dt);

    engine::Ref<engine::Rigidbody> body_;  // this vehicle's body, found at creation
    float lastSteer_ = 0.0f;  // the mounts' last turn factor
    bool steeredOnce_ = false;
    bool reportedBadSensitivity_ = false;
    bool reportedBadWheelAngle_ = false;
};

}  // namespace courier
