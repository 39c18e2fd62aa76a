// The neutral pose tilt steering reads the accelerometer against, set by the pause popup's "centre".
#pragma once

#include "engine/math/Math.h"

namespace courier {

// Until the player centres, readings pass through untouched (the flat pose, no dead zone). Once
// centred, each reading is turned by the rotation that takes the stored pose to flat, and a
// sideways share below the dead zone reads as none.
class TiltCalibration {
public:
    // sin 1.5°: a hand's tremble around the centre steers nothing.
    static constexpr float kDeadZone = 0.026f;

    // Reads the stored pose; a pose of the wrong kind, incomplete or not a direction is one log
    // line and the flat pose stands in.
    static void Load();
    // Takes `reading` (g) as the neutral pose and stores it. False, with one log line, when the
    // reading has no direction (the sensor reads nothing).
    static bool Centre(const engine::Vector3& reading);
    // The reading as tilt steering should see it.
    static engine::Vector3 Apply(const engine::Vector3& reading);
    static bool centred();
};

}  // namespace courier
