// What the player's car reads each physics step, and where its finish-line call goes.
#include "game/PlayerDriver.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/device/Input.h"
#include "game/GhostFile.h"
#include "game/PrefKeys.h"
#include "game/SteeringControl.h"
#include "game/TiltCalibration.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "vehicle/Car.h"

namespace courier {

void PlayerDriver::Awake() {
    if (engine::GameObject* ui = engine::GameObject::Find("controlsUI")) objControls = ui->GetComponent<controls>();
    if (!objControls) engine::Log::Error("Car: no controls on \"controlsUI\"");
    if (engine::GameObject* st = engine::GameObject::Find("controlsUI/btnSteering"))
        objStrControl = st->GetComponent<SteeringControl>();
    if (!objStrControl) engine::Log::Error("Car: no SteeringControl on \"controlsUI/btnSteering\"");
    // Room for the longest ghost; the bytes grow to it only in a long run.
    recording_.Reserve(GhostFile::kMaxInputBytes);
    TiltCalibration::Load();
}

void PlayerDriver::Start() {
    if (engine::GameObject* so = engine::GameObject::Find("scriptObject")) objGamePlay = so->GetComponent<gameplay>();
    if (!objGamePlay) engine::Log::Error("Car: no gameplay on \"scriptObject\"");
}

void PlayerDriver::ReadInput(CarInput& in) {
    controls* ui = objControls.get();
    in.accelerate = ui && ui->isAccelerate;
    in.brake = ui && ui->isBrake;
    in.gearForward = controls::isGearFwd;
    in.turnLeft = ui && ui->isTurnLeft;
    in.turnRight = ui && ui->isTurnRight;
    in.tilt = TiltCalibration::Apply(engine::Input::acceleration());
    in.deviceOrientation = engine::Input::deviceOrientation();
    in.screenOrientation = engine::Screen::orientation();
    in.wheelAngle = objStrControl ? objStrControl->wheelAngle : 0.0f;
    in.sensitivity = PrefKeys::SteeringSensitivityNow.Get();
    in.controlMode = PrefKeys::GameControlNow.Get();
    // In the macOS editor the keyboard axes stand in for the buttons, the tilt and the throttle.
    in.keyboardAxes = engine::Application::platform() == engine::RuntimePlatform::OSXEditor;
    in.steerAxis = in.keyboardAxes ? engine::Input::GetAxis("Horizontal") : 0.0f;
    in.throttleAxis = in.keyboardAxes ? engine::Input::GetAxis("Vertical") : 0.0f;
    // What the HUD did to the car since the last step, so a replay does it too.
    in.releaseThrottle = ui && ui->throttleReleased;
    in.releaseBody = ui && ui->bodyReleased;
    if (ui) ui->throttleReleased = ui->bodyReleased = false;

    if (!recording_.Append(in) && !reportedFull_) {
        reportedFull_ = true;
        engine::Log::Warning("PlayerDriver: the run is longer than a ghost holds; it is recorded no further");
    }
}

void PlayerDriver::FinishLineReached(Car& car) {
    if (finishStep_ < 0) finishStep_ = recording_.steps();
    if (gameplay* gp = objGamePlay.get())
        gp->showLevelCleared();
    else
        engine::Log::Error("Car \"" + car.gameObject().name() + "\": reached the finish line with no level controller to tell");
}

}  // namespace courier
