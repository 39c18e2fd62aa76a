// The driving scenes' main camera: a chase camera behind the vehicle's start, riding as the
// vehicle's camera tuning says, kept out of the scenery (ChaseClearance).
#pragma once

#include "content/CourseGeometry.h"
#include "engine/render/Camera.h"
#include "vehicle/VehicleTuning.h"

namespace courier {

// "Main Camera" (tag "MainCamera"), placed behind and above the course's vehicle start, looking
// along the road; SmoothFollow::target is left to the caller (the level controller sets it).
engine::Camera* BuildChaseCamera(const CourseGeometry& course, const CameraTuning& view);

}  // namespace courier
