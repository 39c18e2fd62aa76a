// The first screen: the game's splash picture fades in, then the main menu loads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

// On the splash scene's object. The game runs in landscape: the splash forbids turning to portrait.
class CompanySplash : public engine::Component {
public:
    static constexpr float kFadeSeconds = 3.0f;

    // The splash picture (set by the scene); its alpha goes to 1.
    engine::Ref<engine::Transform> trSplashiPad;

    CompanySplash();

    void Awake() override;
    void Start() override;
    // Loads "menu": the completion call of the fade.
    void done();

    const char* typeName() const override { return "CompanySplash"; }
};

}  // namespace courier
