// The screen fade: a black overlay drawn in the GUI pass that darkens or clears, announcing each end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "input/EventDispatcher.h"

#include <memory>

namespace courier {

class FadeEffects : public engine::Component {
public:
    FadeEffects() = default;
    // A copy keeps the scene values; its listeners start empty, as a new object's do.
    FadeEffects(const FadeEffects& o) : Component(o), FadeSpeed(o.FadeSpeed), ignoreTimeScale(o.ignoreTimeScale), FadeOutTexture(o.FadeOutTexture) {}

    // The scene's fade, found on first use; none (with a log line) when the scene has none.
    static FadeEffects* Instance();

    // Dispatched with this component (a FadeEffects*) as the one parameter when a fade ends.
    EventDispatcher EffectFinished;
    float Alpha = 0;     // opacity of the overlay, 0 .. 1
    float FadeDir = -1;  // -1 clearing, 1 darkening
    float FadeSpeed = 1;  // opacity change per second (a scene value)
    // Runs on the unscaled clock, so a fade still moves while a popup holds the time scale at 0.
    bool ignoreTimeScale = false;
    // The overlay's texture, tinted black; a white pixel is made at start when the scene gives none.
    std::shared_ptr<engine::Texture> FadeOutTexture;

    // Clears the overlay at once: the next GUI pass ends the effect.
    void FadeIn();
    // Starts half dark and darkens to full black at FadeSpeed per second.
    void FadeOut();
    void OnEffectFinished();

    void Start() override;
    void OnGUI() override;
    const char* typeName() const override { return "FadeEffects"; }

private:
    static inline engine::Ref<FadeEffects> instance;
};

}  // namespace courier
