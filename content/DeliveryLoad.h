// What each vehicle carries on its cargo roof: parcels and crates for Adult mode, toys and balloons
// for Kids mode, so the mode shows at a glance.
#pragma once

#include "engine/math/Math.h"

#include <memory>

namespace engine {
class Mesh;
}

namespace courier {

// The load of vehicle `vehicle` (0 van, 1 truck, 2 lorry; the bigger, the more it carries),
// standing on the origin and filling a roof of `roof` (x across, z along) at most. Built once per
// vehicle, mode and roof, and shared.
std::shared_ptr<engine::Mesh> DeliveryLoadMesh(int vehicle, bool kids, const engine::Vector3& roof);

}  // namespace courier
