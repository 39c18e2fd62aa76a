// Builds a drivable vehicle object ("Player" + index) from its tuning: body, colliders, mounts, wheels, car.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "vehicle/InputRecording.h"
#include "vehicle/VehicleTuning.h"

#include <memory>

namespace courier {

// The shared material of vertex-coloured scene meshes (lit, white, so vertex colours show as they are).
std::shared_ptr<engine::Material> VertexColourMaterial();

// Creates the vehicle at a world position and heading (degrees about y). The root carries the
// Rigidbody, a compound body collider, the Car, the player's driver of it and the GameOver; the mounts "wheelFL", "wheelFR", "wheelBL" and
// "wheelBR" carry a Wheel each, with the tyre as their child "Graphic". Call inside a scene build.
engine::GameObject* BuildVehicle(const VehicleTuning& tuning, const engine::Vector3& position, float headingDeg);

// The level's ghost: the same vehicle, see-through, named "Ghost", driven by `inputs` alone. Its
// body meets only the static world (no trigger, tyre or finish line notices it, nor the player's
// car) and its wheels stand only on the static world, so it drives as its recorded run did.
engine::GameObject* BuildGhostVehicle(const VehicleTuning& tuning, const engine::Vector3& position, float headingDeg,
                                      std::shared_ptr<const InputRecording> inputs);
// The ghost's see-through look, shared by its parts.
std::shared_ptr<engine::Material> GhostMaterial();

// The mount plane's height above flat ground once the springs carry the body, world units.
float RestDrop(const VehicleTuning& tuning);

// The same model without physics, standing on the parent's y = 0 with its front along +z: for the
// selection screen's turntable. The object is "Model" + index, with "Body" and four tyres below it.
engine::GameObject* BuildVehicleModel(const VehicleTuning& tuning, engine::Transform* parent = nullptr);

}  // namespace courier
