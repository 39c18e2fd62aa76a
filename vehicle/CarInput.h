// What the car steps with: pedals, gear, the steering controls' raw readings and the player's settings.
#pragma once

#include "engine/core/Screen.h"
#include "engine/device/Input.h"
#include "engine/math/Math.h"

namespace courier {

// A plain value. The car's driver fills it at the start of every physics step; the car reads
// nothing else of the game. Which steering reading counts is the car's business (controlMode).
struct CarInput {
    // The values of controlMode (the stored "GameControl"); any other value steers nothing.
    enum ControlMode : int { Buttons = 0, Tilt = 1, Wheel = 2 };

    // Pedals and gear switch.
    bool accelerate = false;   // the accelerator is held
    bool brake = false;        // the brake is held
    bool gearForward = true;   // false = reverse
    // The pedal was let go since the last step: the throttle input drops to 0 (the HUD also does
    // it at once; carried here so a replay of the inputs does the same).
    bool releaseThrottle = false;
    // A pedal was pressed since the last step: the body's freeze constraints are cleared.
    bool releaseBody = false;

    // Control mode 0: the left and right steering buttons are held.
    bool turnLeft = false;
    bool turnRight = false;
    // Control mode 1: the accelerometer (g) and the orientations it is read in.
    engine::Vector3 tilt{0};
    engine::DeviceOrientation deviceOrientation = engine::DeviceOrientation::Unknown;
    engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::Unknown;
    // Control mode 2: the on-screen wheel's turn, degrees, positive = counter-clockwise on screen.
    float wheelAngle = 0.0f;

    // The stored settings: steering sensitivity and control mode.
    float sensitivity = 0.0f;
    int controlMode = Buttons;

    // The editor's development aid: keyboard axes (-1..1) drive the throttle and, outside mode 2,
    // the steering.
    bool keyboardAxes = false;
    float steerAxis = 0.0f;     // "Horizontal"
    float throttleAxis = 0.0f;  // "Vertical"
};

}  // namespace courier
