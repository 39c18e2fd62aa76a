// The car's physics step (steering input, throttle, brake, mounts, motor) and its contacts.
#include "vehicle/Car.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PlayerPrefs.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "vehicle/Wheel.h"

#include <cmath>

namespace courier {

using engine::Math::Mix;
using engine::Vector3;

namespace {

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
    return len > 1e-5f ? v / len : Vector3(0);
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
    motorSpeed += force / (motorTorque > 0.0f ? motorTorque : 1.0f);
}

void Car::Awake() {
    body_ = GetComponent<engine::Rigidbody>();
    scriptWheelFL = FindWheel(wheelFL, "front-left", this);
    scriptWheelFR = FindWheel(wheelFR, "front-right", this);
    scriptWheelBL = FindWheel(wheelBL, "back-left", this);
    scriptWheelBR = FindWheel(wheelBR, "back-right", this);

    if (engine::GameObject* ui = engine::GameObject::Find("controlsUI")) objControls = ui->GetComponent<controls>();
    if (!objControls) engine::Log::Error("Car: no controls on \"controlsUI\"");
    if (engine::GameObject* st = engine::GameObject::Find("controlsUI/btnSteering"))
        objStrControl = st->GetComponent<SteeringControl>();
    if (!objStrControl) engine::Log::Error("Car: no SteeringControl on \"controlsUI/btnSteering\"");
}

void Car::Start() {
    if (engine::GameObject* so = engine::GameObject::Find("scriptObject")) objGamePlay = so->GetComponent<gameplay>();
    if (!objGamePlay) engine::Log::Error("Car: no gameplay on \"scriptObject\"");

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
    const float sens = engine::PlayerPrefs::GetFloat("SteeringSensitivity");
    if (std::isfinite(sens)) return sens;
    if (!reportedBadSensitivity_) {
        engine::Log::Warning("Car: the stored \"SteeringSensitivity\" is not a finite number; steering with 0");
        reportedBadSensitivity_ = true;
    }
    return 0.0f;
}

void Car::SteeringFromControls(float dt) {
    const controls* ui = objControls.get();
    float wheelAngle = objStrControl ? objStrControl->wheelAngle : 0.0f;
    if (!std::isfinite(wheelAngle)) {
        if (!reportedBadWheelAngle_) {
            engine::Log::Warning("Car: the steering wheel's angle is not a finite number; taking it as 0");
            reportedBadWheelAngle_ = true;
        }
        wheelAngle = 0.0f;
    }
    const int mode = engine::PlayerPrefs::GetInt("GameControl");

    if (engine::Application::platform() == engine::RuntimePlatform::OSXEditor) {
        motorInput = engine::Input::GetAxis("Vertical");
        if (mode == 2)
            steeringInput = (wheelAngle / -100.0f) * (Sensitivity() * 0.5f);
        else
            steeringInput = engine::Input::GetAxis("Horizontal");
        return;
    }

    switch (mode) {
        case 0: {
            const float d = dt * steeringInputIncr * Sensitivity();
            const bool left = ui && ui->isTurnLeft;
            const bool right = ui && ui->isTurnRight;
            if (left) {
                if (steeringInput >= -1.0f) steeringInput -= d;
            } else if (steeringInput < 0.0f) {
                steeringInput += d;
            }
            if (right) {
                if (steeringInput <= 1.0f) steeringInput += d;
            } else if (steeringInput > 0.0f) {
                steeringInput -= d;
            }
            break;
        }
        case 1: {
            // A non-finite reading fails the range test and leaves the input where it is.
            const Vector3 n = Normalized(engine::Input::acceleration());
            if (n.x >= -0.5f && n.x <= 0.5f &&
                IsLandscape(engine::Input::deviceOrientation(), engine::Screen::orientation()))
                steeringInput = n.x * Sensitivity() * 0.5f;
            break;
        }
        case 2:
            steeringInput = (wheelAngle / -100.0f) * (Sensitivity() * 0.25f);
            break;
        default:
            break;  // an unknown mode leaves the steering where it is
    }
}

void Car::SteerMounts() {
    const float s = steeringInput * (steeringAngle / 90.0f);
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
    const float torque = Mix(maxTorque / 30.0f, minTorque / 30.0f, t);
    motorTorque = std::fmax(torque * std::fabs(motorInput), 1.0f);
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

    SteeringFromControls(engine::Time::deltaTime());

    const controls* ui = objControls.get();
    if (ui && ui->isAccelerate) {
        if (controls::isGearFwd) {
            if (motorInput <= 1.0f) motorInput += motorInputIncr;
        } else if (motorInput > -1.0f) {
            motorInput -= motorInputIncr;
        }
    }

    if (ui && ui->isBrake) {
        if (motorSpeed > 0.0f) {
            motorSpeed -= 7.0f * motorInputIncr;
            if (motorSpeed < 0.0f) motorSpeed = 0.0f;
        } else if (motorSpeed < 0.0f) {
            motorSpeed += 7.0f * motorInputIncr;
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
    if (engine::AudioSource* au = auTyreCollect.get()) au->Play();
    engine::Destroy(&go);
}

void Car::OnCollisionEnter(engine::Collision& collision) {
    engine::Collider* other = collision.collider();
    if (!other || !other->gameObject().CompareTag("finishline")) return;
    if (gameplay* gp = objGamePlay.get())
        gp->showLevelCleared();
    else
        engine::Log::Error("Car \"" + gameObject().name() + "\": reached the finish line with no level controller to tell");
}

}  // namespace courier
