// A prop that spins about one of its own axes at a constant speed.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <limits>
#include <string>

namespace courier {

class RotateObject : public engine::Component {
public:
    float rotationSpeed = 0.0f;  // degrees per second; negative spins the other way
    // "X"/"x", "Y"/"y" or "Z"/"z"; any other text leaves the object still. Read every frame.
    std::string rotaionAxis;

    void Update() override;

    const char* typeName() const override { return "RotateObject"; }

private:
    engine::Vector3 lastStep_{std::numeric_limits<float>::quiet_NaN()};  // degrees, the last frame's turn
    engine::Quaternion lastTurn_{1, 0, 0, 0};
};

}  // namespace courier
