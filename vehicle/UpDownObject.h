// A prop that slides back and forth along z for ever, between where it starts and z = -79.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace courier {

class UpDownObject : public engine::Component {
public:
    // The object itself, remembered at start.
    engine::Ref<engine::GameObject> go;

    // Starts the endless tween; it follows the time scale, so the pause stops it.
    void Start() override;

    const char* typeName() const override { return "UpDownObject"; }
};

}  // namespace courier
