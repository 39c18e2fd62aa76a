// The "testdrive" course: one vehicle on a straight, a ramp, a bump field and a banked curve.
#pragma once

namespace courier {

// Builds the scene from assets/vehicles.json and assets/courses/testdrive.json.
void BuildTestDriveScene();

}  // namespace courier
