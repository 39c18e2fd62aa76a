// Builds a drivable vehicle object ("Player" + index) from its tuning: body, colliders, mounts, wheels, car.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "vehicle/VehicleTuning.h"

#include <memory>

namespace courier {

// The shared material of vertex-coloured scene meshes (lit, white, so vertex colours show as they are).
std::shared_ptr<engine::Material> VertexColourMaterial();

// Creates the vehicle at a world position and heading (degrees about y). The root carries the
// Rigidbody, a compound body collider, the Car, the player's driver of it and the GameOver; the mounts "wheelFL", "wheelFR", "wheelBL" and
// "wheelBR" carry a Wheel each, with the tyre as their child "Graphic". Call inside a scene build.
engine::GameObject* BuildVehicle(const VehicleTuning& tuning, const engine::Vector3& position, float headingDeg);

// The same vehicle's looks alone: its body and its four tyres where they rest under its weight, with
// no physics, car or driver. Its root stands with the tyres on the ground at `position`. For the
// screens that show the vehicles.
engine::GameObject* BuildVehicleModel(const VehicleTuning& tuning, const engine::Vector3& position, float headingDeg);

// Height of the mount plane above the road once the springs carry the body.
float RestHeight(const VehicleTuning& tuning);

}  // namespace courier
