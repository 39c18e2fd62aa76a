// Turns an object about the world's up axis to face the main camera, so a flat sprite never shows edge-on.
#pragma once

#include "engine/core/Component.h"

namespace courier {

class FaceCamera : public engine::Component {
public:
    void LateUpdate() override;
    const char* typeName() const override { return "FaceCamera"; }
};

}  // namespace courier
