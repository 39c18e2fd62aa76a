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

    void Start() override;

    const char* typeName() const override { return "Turntable"; }

private:
    // One turn from the rest angle, then this again.
    void Turn(int keyframeId = 0, const std::any& param = {});
};

}  // namespace courier
