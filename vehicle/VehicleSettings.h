// The settings of a vehicle's wheels and car controller: the one list of their fields, as the vehicle
// data names them ("wheel" and "car" in assets/vehicles.json). The components carry them as they are
// (Wheel and Car derive from them) and the data is read straight into them. Every default is the
// courier van's, so missing data still gives a drivable vehicle.
#pragma once

namespace courier {

struct WheelSettings {
    float wheelRadius = 0.42f;               // world units
    float suspensionRange = 0.45f;           // travel below the tyre, world units
    float suspensionForce = 280.0f;          // spring force at full compression, engine force units
    float suspensionDamp = 32.0f;            // per unit of vertical contact-point speed (units/s)
    float compressionFrictionFactor = 0.3f;  // 0: friction ignores compression, 1: proportional to it
    float sidewaysFriction = 80.0f;          // force units
    float sidewaysDamp = 1.0f;               // per unit of sideways speed (units/s)
    float sidewaysSlipVelocity = 4.0f;       // units/s counted as full slip
    float sidewaysSlipForce = 100.0f;        // force counted as full slip
    float sidewaysSlipFriction = 8.0f;       // force units, at full slip
    float sidewaysStiffnessFactor = 0.0f;    // weight of the speed term against the force term, 0..1
    float forwardFriction = 40.0f;           // force units
    float forwardSlipVelocity = 10.0f;       // units/s counted as full slip
    float forwardSlipForce = 60.0f;          // force counted as full slip
    float forwardSlipFriction = 10.0f;       // force units, at full slip
    float forwardStiffnessFactor = 0.5f;     // weight of the speed term against the force term, 0..1
    float frictionSmoothing = 0.5f;          // seconds; 0 or less: no smoothing

    bool operator==(const WheelSettings&) const = default;
};

struct CarSettings {
    bool frontWheelSteering = true;
    bool rearWheelSteering = false;  // rear mounts turn opposite to the front
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;
    float minSteeringAngle = 12.0f;  // degrees, at and above highSpeed
    float maxSteeringAngle = 38.0f;  // degrees, at standstill
    float highSpeed = 16.0f;         // units/s
    float motorMass = 1.0f;          // engine mass units
    float motorDrag = 6.0f;          // per unit of motor speed
    float maxAcceleration = 55.0f;   // units/s², at motor speed 0
    float maxMotorSpeed = 40.0f;     // units/s forward
    float minTorque = 90.0f;         // at top speed (divided by 30 in use)
    float maxTorque = 110.0f;        // at motor speed 0 (divided by 30 in use)
    float maxReverseSpeed = 10.0f;   // units/s backward, as a positive number
    float steeringInputIncr = 1.0f;  // steering step per physics step
    float motorInputIncr = 1.0f;     // throttle step per physics step, and the brake's unit

    bool operator==(const CarSettings&) const = default;
};

}  // namespace courier
