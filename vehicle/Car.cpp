// The car's physics step (steering input, throttle, brake, mounts, motor) and its contacts.
#include "vehicle/Car.h"

#include "effects/NamedSound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/Wheel.h"

#include <cmath>

namespace courier {

using engine::Math::Mix;
using engine::Vector3;

namespace {

// The control rules' fixed factors.
constexpr float kTorqueScale = 30.0f;           // minTorque and maxTorque are given 30 times too large
constexpr float kMinMotorTorque = 1.0f;         // the torque's floor: drag and wheel feedback at full strength
constexpr float kBrakePerIncrement = 7.0f;      // motor speed the brake takes per step, per motorInputIncr
constexpr float kMaxThrottleInput = 1.0f;       // the forward input climbs while at or below this
constexpr float kMaxReverseInput = -1.0f;       // the reverse input falls while above this
constexpr float kButtonSteerLimit = 1.0f;       // the button steering ramps while within ±this
constexpr float kTiltDeadZone = 0.5f;           // |normalised tilt x| beyond this leaves the steering alone
constexpr float kTiltSteerFactor = 0.5f;        // of the sensitivity
constexpr float kWheelAngleToSteer = -100.0f;   // wheel degrees per unit of steering (counter-clockwise = left)
constexpr float kWheelSteerFactor = 0.25f;      // of the sensitivity, on the device
constexpr float kEditorWheelSteerFactor = 0.5f; // of the sensitivity, in the editor
constexpr float kSteerAngleRange = 90.0f;       // degrees: the steering angle as a share of a right angle

// Not the rules' own: below this length a tilt reading has no direction worth normalising.
constexpr float kMinDirectionLength = 1e-5f;

Wheel* FindWheel(const engine::Ref<engine::Transform>& mount, const char* which, Car* car) {
    Wheel* w = mount ? mount->gameObject().GetComponent<Wheel>() : nullptr;
    if (!w) {
        engine::Log::Error(std::string("Car \"") + car->gameObject().name() + "\": no Wheel on the " + which + " mount");
        return nullptr;
    }
    w->car = car;
    return w;
}

// Zero stays zero, as a direction of no length has no direction.
Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > kMinDirectionLength ? v / len : Vector3(0);
}

// An unchanged turn leaves the mount's cached world values alone.
void Turn(engine::Transform* mount, const engine::Quaternion& q) {
    if (mount && mount->localRotation() != q) mount->SetLocalRotation(q);
}

bool IsLandscape(engine::DeviceOrientation d, engine::ScreenOrientation s) {
    return d == engine::DeviceOrientation::LandscapeRight || s == engine::ScreenOrientation::LandscapeRight ||
           d == engine::DeviceOrientation::LandscapeLeft || s == engine::ScreenOrientation::LandscapeLeft;
}

}  // namespace

void Car::AddForceOnMotor(float force) {
    // Before the car's first motor step the torque is still 0; its floor of 1 stands in, so a
    // wheel that steps first cannot turn the motor speed into infinity or NaN.
    motorSpeed += force / (motorTorque > 0.0f ? motorTorque : kMinMotorTorque);
}

void Car::Awake() {
    body_ = GetComponent<engine::Rigidbody>();
    scriptWheelFL = FindWheel(wheelFL, "front-left", this);
    scriptWheelFR = FindWheel(wheelFR, "front-right", this);
    scriptWheelBL = FindWheel(wheelBL, "back-left", this);
    scriptWheelBR = FindWheel(wheelBR, "back-right", this);
    driver = GetComponent<CarDriver>();
}

void Car::Start() {
    if (engine::Rigidbody* rb = body_.get()) rb->SetCenterOfMass(centerOfMass);
    else engine::Log::Error("Car \"" + gameObject().name() + "\": no Rigidbody on the vehicle");

    if (frontWheelDrive) {
        if (scriptWheelFL) scriptWheelFL->driven = true;
        if (scriptWheelFR) scriptWheelFR->driven = true;
    }
    if (rearWheelDrive) {
        if (scriptWheelBL) scriptWheelBL->driven = true;
        if (scriptWheelBR) scriptWheelBR->driven = true;
    }
}

void Car::FixedUpdate() { Step(engine::Time::deltaTime()); }

float Car::Sensitivity() {
    const float sens = input.sensitivity;
    if (std::isfinite(sens)) return sens;
    if (!reportedBadSensitivity_) {
        engine::Log::Warning("Car: the stored \"SteeringSensitivity\" is not a finite number; steering with 0");
        reportedBadSensitivity_ = true;
    }
    return 0.0f;
}

void Car::SteeringFromInput(float dt) {
    float wheelAngle = input.wheelAngle;
    if (!std::isfinite(wheelAngle)) {
        if (!reportedBadWheelAngle_) {
            engine::Log::Warning("Car: the steering wheel's angle is not a finite number; taking it as 0");
            reportedBadWheelAngle_ = true;
        }
        wheelAngle = 0.0f;
    }
    const int mode = input.controlMode;

    if (input.keyboardAxes) {
        motorInput = input.throttleAxis;
        if (mode == CarInput::Wheel)
            steeringInput = (wheelAngle / kWheelAngleToSteer) * (Sensitivity() * kEditorWheelSteerFactor);
        else
            steeringInput = input.steerAxis;
        return;
    }

    switch (mode) {
        case CarInput::Buttons: {
            const float d = dt * steeringInputIncr * Sensitivity();
            if (input.turnLeft) {
                if (steeringInput >= -kButtonSteerLimit) steeringInput -= d;
            } else if (steeringInput < 0.0f) {
                steeringInput += d;
            }
            if (input.turnRight) {
                if (steeringInput <= kButtonSteerLimit) steeringInput += d;
            } else if (steeringInput > 0.0f) {
                steeringInput -= d;
            }
            break;
        }
        case CarInput::Tilt: {
            // A non-finite reading fails the range test and leaves the input where it is.
            const Vector3 n = Normalized(input.tilt);
            if (n.x >= -kTiltDeadZone && n.x <= kTiltDeadZone &&
                IsLandscape(input.deviceOrientation, input.screenOrientation))
                steeringInput = n.x * Sensitivity() * kTiltSteerFactor;
            break;
        }
        case CarInput::Wheel:
            steeringInput = (wheelAngle / kWheelAngleToSteer) * (Sensitivity() * kWheelSteerFactor);
            break;
        default:
            break;  // an unknown mode leaves the steering where it is
    }
}

void Car::SteerMounts() {
    const float s = steeringInput * (steeringAngle / kSteerAngleRange);
    // The mounts already look along this direction.
    if (s == lastSteer_ && steeredOnce_) return;
    lastSteer_ = s;
    steeredOnce_ = true;
    if (frontWheelSteering) {
        const engine::Quaternion q = engine::Math::LookRotation(Vector3(s, 0, 1.0f - std::fabs(s)));
        Turn(wheelFR.get(), q);
        Turn(wheelFL.get(), q);
    }
    if (rearWheelSteering) {
        const engine::Quaternion q = engine::Math::LookRotation(Vector3(-s, 0, 1.0f - std::fabs(s)));
        Turn(wheelBR.get(), q);
        Turn(wheelBL.get(), q);
    }
}

void Car::RunMotor(float dt) {
    const float t = maxMotorSpeed > 0.0f ? motorSpeed / maxMotorSpeed : 1.0f;
    const float torque = Mix(maxTorque / kTorqueScale, minTorque / kTorqueScale, t);
    motorTorque = std::fmax(torque * std::fabs(motorInput), kMinMotorTorque);
    motorAccel = Mix(maxAcceleration, 0.0f, t);

    const engine::Rigidbody* rb = body_.get();
    const float bodySpeed = rb ? glm::length(rb->velocity()) : 0.0f;
    steeringAngle = Mix(maxSteeringAngle, minSteeringAngle, highSpeed > 0.0f ? bodySpeed / highSpeed : 1.0f);

    const auto inRange = [this] { return -maxReverseSpeed < motorSpeed && motorSpeed < maxMotorSpeed; };
    if (inRange()) motorSpeed += motorInput * motorAccel / motorMass * dt;

    if (frontWheelDrive) {
        if (Wheel* w = scriptWheelFR.get()) w->speed = motorSpeed;
        if (Wheel* w = scriptWheelFL.get()) w->speed = motorSpeed;
    }
    if (rearWheelDrive) {
        if (Wheel* w = scriptWheelBR.get()) w->speed = motorSpeed;
        if (Wheel* w = scriptWheelBL.get()) w->speed = motorSpeed;
    }

    if (inRange()) motorSpeed -= motorSpeed * motorDrag / motorTorque * dt;
}

void Car::Step(float dt) {
    const engine::Rigidbody* rb = body_.get();
    // Out of the world: the physics layer has logged it and parked the body; the car stops too.
    if (rb && !BodySimulated(*rb)) return;

    if (CarDriver* d = driver.get()) d->ReadInput(input);
    if (input.releaseThrottle) motorInput = 0.0f;
    if (input.releaseBody && body_) body_->SetConstraints(engine::RigidbodyConstraints::None);
    SteeringFromInput(dt);

    if (input.accelerate) {
        if (input.gearForward) {
            if (motorInput <= kMaxThrottleInput) motorInput += motorInputIncr;
        } else if (motorInput > kMaxReverseInput) {
            motorInput -= motorInputIncr;
        }
    }

    if (input.brake) {
        if (motorSpeed > 0.0f) {
            motorSpeed -= kBrakePerIncrement * motorInputIncr;
            if (motorSpeed < 0.0f) motorSpeed = 0.0f;
        } else if (motorSpeed < 0.0f) {
            motorSpeed += kBrakePerIncrement * motorInputIncr;
            if (motorSpeed > 0.0f) motorSpeed = 0.0f;
        }
    }

    SteerMounts();

    if (!frontWheelDrive && !rearWheelDrive) return;
    RunMotor(dt);
}

void Car::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.name() != "goldtyre") return;
    NamedSound::Play("chime", auTyreCollect.get());
    engine::Destroy(&go);
}

void Car::OnCollisionEnter(engine::Collision& collision) {
    engine::Collider* other = collision.collider();
    if (!other || !other->gameObject().CompareTag("finishline")) return;
    if (CarDriver* d = driver.get())
        d->FinishLineReached(*this);
    else
        engine::Log::Error("Car \"" + gameObject().name() + "\": reached the finish line with no driver to tell");
}

}  // namespace courier
