// The driving HUD's controller: the button state the car reads and the desktop's driving keys.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "input/ObserverCollider.h"
#include "vehicle/DriveState.h"

#include <chrono>
#include <vector>

namespace courier {

class Car;
class gameplay;

// Lives on "controlsUI". Built so far: the class-wide gear and pause flags, the four button
// flags, the stored steering sensitivity's first-run default, and the keyboard (arrow keys for
// the pedals; left/right arrows and A/D for the steering buttons on the desktop). The layout,
// the touch buttons, the stopwatch, the engine sound and the pause popup come with the HUD work.
class controls : public engine::Component {
public:
    // True = forward gear. True at class initialisation and whenever a HUD is created.
    static inline bool isGearFwd = true;
    // Read by the HUD, the chase camera and the spinning props, which stand still while it is set.
    static inline bool& isPaused = DriveState::paused;  // held where the vehicle's camera and props read it

    // The steering and pedal buttons are held; read by the car every physics step.
    bool isTurnLeft = false;
    bool isTurnRight = false;
    bool isAccelerate = false;
    bool isBrake = false;

    // Elapsed driving time of the level clock (whole milliseconds), and the clock's text.
    std::chrono::milliseconds tsTotalTime{0};
    engine::Ref<engine::TextMesh> dispTime;
    // The HUD's driving buttons (set by the scene); a level end switches their colliders off.
    std::vector<engine::Ref<ObserverCollider>> allColliders;

    // Current steering sensitivity, a multiple of 0.5.
    float cntSensitivity = 0.0f;

    engine::Ref<gameplay> objGamePlay;
    // The active vehicle ("Player" followed by the stored "selectedcar").
    engine::Ref<Car> objCar;

    void Awake() override;
    void Update() override;

    static void ResetStatics() {
        isGearFwd = true;
        isPaused = false;
    }

    const char* typeName() const override { return "controls"; }

private:
    void PressAccelerate();
    void PressBrake();
    void ReleaseThrottle();
    void ClearCarConstraints();
};

// Whether this platform is a desktop, where the keyboard stands in for the steering buttons.
bool IsDesktopPlatform();

}  // namespace courier
