// A roller door between two bays of the selection screen's showroom: shut while the camera rests in
// front of a vehicle, so the vehicles behind stay out of sight, rolled up while it glides through.
#pragma once

#include "engine/core/Component.h"

namespace courier {

class BayDoor : public engine::Component {
public:
    // The camera's z at the bay in front of the door and at the bay behind it; the door opens only
    // while the camera is between them. Equal values keep it shut (the last bay's door).
    float fromZ = 0.0f, toZ = 0.0f;
    float shutY = 0.0f;       // the door's local y, shut
    float travel = 5.0f;      // how far it rolls up, world units
    float clearance = 1.0f;   // the camera this near a bay: shut
    float ramp = 4.0f;        // world units of camera travel over which it rolls fully up

    void LateUpdate() override;

    // How far open (0 to 1) for a camera at z.
    float OpenFor(float z) const;

    const char* typeName() const override { return "BayDoor"; }
};

}  // namespace courier
