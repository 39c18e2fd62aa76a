// A course's finish tape: knocked away by the first vehicle that meets it, then gone.
#pragma once

#include "engine/core/Component.h"

namespace courier {

// It hangs weightless until struck, then falls with the blow for a moment and is switched off: a
// tape resting on anything, or lying on the road, would be in contact every step for nothing.
class FinishTape : public engine::Component {
public:
    float flightSeconds = 1.5f;  // of game time after the first contact

    void OnCollisionEnter(engine::Collision& collision) override;
    void Update() override;

    const char* typeName() const override { return "FinishTape"; }

private:
    bool struck_ = false;
    float struckAt_ = 0.0f;
};

}  // namespace courier
