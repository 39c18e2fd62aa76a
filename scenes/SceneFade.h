// The scene-change transition: the new scene fades in from black, and a requested load is held
// until the old scene has faded out, both through the scene's FadeEffects on the unscaled clock.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace courier {

class FadeEffects;

class SceneFade : public engine::Component {
public:
    engine::Ref<FadeEffects> fade;
    float seconds = 0.25f;  // each way

    bool fadingOut() const { return holding; }
    bool fadedOut() const { return outDone; }

    // The engine's load gate: true when the load may run now. Called once per frame while a load is
    // pending; the first call starts the fade-out.
    static bool MayLoad(const std::string& scene);
    // Makes every scene change of the running engine wait for its fade-out.
    static void HoldLoads();

    void Start() override;
    void OnDestroy() override;
    const char* typeName() const override { return "SceneFade"; }

private:
    void OnFadeFinished(FadeEffects* effect);
    bool Ready();

    bool holding = false;
    bool outDone = false;
    float held = 0;  // unscaled seconds the load has waited
};

}  // namespace courier
