// The selection screen's turntable: turns the object it sits on about the vertical, one full turn
// after another at a steady speed, through the scene's director.
#pragma once

#include "engine/core/Component.h"

#include <any>

namespace courier {

class Turntable : public engine::Component {
public:
    static constexpr int kId = 7301;
    // The keyframes' id: one per turntable, since the director counts two sequences of one id as
    // the same animation.
    int id = kId;
    float degreesPerSecond = 18.0f;  // set by the scene; 0 or less stands still
    float restHeading = 0.0f;        // degrees about y each turn starts from: the vehicle's best side
    // Where the main camera stands to look at this vehicle (its z) and how near it must come to count
    // as looking: each time it arrives the turn starts again from the rest heading, so a vehicle is
    // always first seen from its best side. A reach of 0 never restarts.
    float viewZ = 0.0f;
    float viewReach = 0.0f;

    void Start() override;
    void Update() override;

    const char* typeName() const override { return "Turntable"; }

private:
    // One turn from the rest angle, then this again.
    void Turn(int keyframeId = 0, const std::any& param = {});
    bool inView_ = false;
};

}  // namespace courier
