// The player's driver of a car: the HUD's pedals and buttons, the steering wheel, the tilt and the settings.
#pragma once

#include "engine/core/Ref.h"
#include "vehicle/CarDriver.h"
#include "vehicle/InputRecording.h"

namespace courier {

class controls;
class gameplay;
class SteeringControl;

// Sits next to the Car on each vehicle of the driving screen. Every physics step it hands the
// car the HUD's button state, the gear, the wheel's angle, the accelerometer and the stored
// "GameControl" and "SteeringSensitivity"; the finish line goes to the level controller.
class PlayerDriver : public CarDriver {
public:
    engine::Ref<controls> objControls;         // "controlsUI", found at creation
    engine::Ref<SteeringControl> objStrControl; // "controlsUI/btnSteering", found at creation
    engine::Ref<gameplay> objGamePlay;         // "scriptObject", found at start

    void Awake() override;
    void Start() override;

    void ReadInput(CarInput& input) override;
    void FinishLineReached(Car& car) override;

    // Everything the car was given, step by step from the level's start (the ghost of this run).
    const InputRecording& recording() const { return recording_; }
    // The steps recorded when the car first met the finish line; -1 before.
    int finishStep() const { return finishStep_; }

    const char* typeName() const override { return "PlayerDriver"; }

private:
    InputRecording recording_;
    int finishStep_ = -1;
    bool reportedFull_ = false;
};

}  // namespace courier
