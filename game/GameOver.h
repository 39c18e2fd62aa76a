// Fails the level when the vehicle leaves the course's "exitcollider" volume.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace courier {

class gameplay;

// Lives on each vehicle (it must receive the vehicle's trigger exits); each course is enclosed by
// a trigger named "exitcollider", so driving or falling out of it ends the level as failed.
class GameOver : public engine::Component {
public:
    engine::Ref<gameplay> objGame;  // the "scriptObject"'s level controller, found at start

    void Awake() override;
    void Start() override;
    void OnTriggerExit(engine::Collider& other) override;

    const char* typeName() const override { return "GameOver"; }
};

}  // namespace courier
