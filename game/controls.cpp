// The HUD's creation defaults and its keyboard handling.
#include "game/controls.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PlayerPrefs.h"
#include "game/gameplay.h"
#include "vehicle/Car.h"

#include <string>

namespace courier {

using engine::Input;
using engine::KeyCode;

bool IsDesktopPlatform() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::IPhonePlayer:
            return false;
        default:
            return true;
    }
}

void controls::Awake() {
    if (engine::GameObject* so = engine::GameObject::Find("scriptObject")) objGamePlay = so->GetComponent<gameplay>();
    if (!objGamePlay) engine::Log::Error("controls: no gameplay on \"scriptObject\"");

    const std::string carName = "Player" + std::to_string(engine::PlayerPrefs::GetInt("selectedcar"));
    if (engine::GameObject* car = engine::GameObject::Find(carName)) objCar = car->GetComponent<Car>();
    if (!objCar) engine::Log::Error("controls: no Car on \"" + carName + "\"");

    isGearFwd = true;
    isPaused = false;

    if (!engine::PlayerPrefs::HasKey("SteeringSensitivity")) engine::PlayerPrefs::SetFloat("SteeringSensitivity", 2.5f);
    cntSensitivity = engine::PlayerPrefs::GetFloat("SteeringSensitivity");
}

void controls::ClearCarConstraints() {
    if (Car* car = objCar.get())
        if (auto* rb = car->GetComponent<engine::Rigidbody>()) rb->SetConstraints(engine::RigidbodyConstraints::None);
}

void controls::PressAccelerate() {
    ClearCarConstraints();
    isAccelerate = true;
    isBrake = false;
}

void controls::PressBrake() {
    ClearCarConstraints();
    isAccelerate = false;
    isBrake = true;
}

void controls::ReleaseThrottle() {
    if (Car* car = objCar.get()) car->motorInput = 0.0f;
}

void controls::Update() {
    if (gameplay::isGameStopped || isPaused) return;

    // Pedal keys: the first match only, as the on-screen pedals would see one event per frame.
    if (Input::GetKeyDown(KeyCode::UpArrow)) {
        PressAccelerate();
    } else if (Input::GetKeyUp(KeyCode::UpArrow)) {
        isAccelerate = false;
        ReleaseThrottle();
    } else if (Input::GetKeyDown(KeyCode::DownArrow)) {
        PressBrake();
    } else if (Input::GetKeyUp(KeyCode::DownArrow)) {
        isBrake = false;
        ReleaseThrottle();
    }

    // The desktop's steering aid: the keys act exactly like pressing and releasing the
    // on-screen left and right buttons.
    if (!IsDesktopPlatform()) return;
    const bool leftHeld = Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A);
    const bool rightHeld = Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D);
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) {
        isTurnLeft = true;
        isTurnRight = false;
    } else if (!leftHeld && (Input::GetKeyUp(KeyCode::LeftArrow) || Input::GetKeyUp(KeyCode::A))) {
        isTurnLeft = false;
    }
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) {
        isTurnRight = true;
        isTurnLeft = false;
    } else if (!rightHeld && (Input::GetKeyUp(KeyCode::RightArrow) || Input::GetKeyUp(KeyCode::D))) {
        isTurnRight = false;
    }
}

}  // namespace courier
