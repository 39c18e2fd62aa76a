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

}  // namespace courier
