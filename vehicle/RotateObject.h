// A prop that spins about one of its own axes at a constant speed.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace courier {

class RotateObject : public engine::Component {
public:
    float rotationSpeed = 0.0f;  // degrees per second; negative spins the other way
    // "X"/"x", "Y"/"y" or "Z"/"z"; any other text leaves the object still. Read every frame.
    std::string rotaionAxis;

    void Update() override;

    const char* typeName() const override { return "RotateObject"; }
};

}  // namespace courier
