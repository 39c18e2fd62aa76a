// The fade's GUI pass and its end.
#include "effects/FadeEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/render/GUI.h"
#include "engine/render/Texture2D.h"

namespace courier {

// Fades the screen by drawing a black-tinted texture in the GUI pass. Start, FadeIn and FadeOut
// only set the opacity, its direction and the enabled flag. OnGUI then moves the opacity, draws,
// and at either end switches the component off and dispatches EffectFinished. The found instance
// is cached and looked up again once its Ref tests empty.
FadeEffects* FadeEffects::Instance() {
    if (!instance) {
        instance = engine::Ref<FadeEffects>(engine::FindObjectOfType<FadeEffects>());
        if (!instance)
            engine::Log::Info(
                "Could not locate an FadeEffects object. You have to have exactly one FadeEffects in the scene.");
    }
    return instance.get();
}

void FadeEffects::Start() {
    if (!FadeOutTexture) FadeOutTexture = engine::Texture2D::Solid(engine::Color(1, 1, 1, 1));
    Alpha = 0;
    FadeDir = -1;
    SetEnabled(true);
}

void FadeEffects::FadeIn() {
    Alpha = 0;
    FadeDir = -1;
    SetEnabled(true);
}

void FadeEffects::FadeOut() {
    Alpha = 0.5f;
    FadeDir = 1;
    SetEnabled(true);
}

void FadeEffects::OnEffectFinished() { EffectFinished.Dispatch(this); }

void FadeEffects::OnGUI() {
    // From 0.5 at speed 1, a 0.1 s step gives 0.6. The clamp lands on exactly 0 or 1, which the
    // equality test below relies on.
    Alpha = engine::Math::Clamp01(Alpha + FadeDir * FadeSpeed * (ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime()));
    // In front of every other GUI; the tint and depth go back to what later handlers expect.
    const engine::Color tint = engine::GUI::color();
    const int depth = engine::GUI::depth();
    engine::GUI::SetColor(engine::Color(0, 0, 0, Alpha));
    engine::GUI::SetDepth(-1000);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    engine::GUI::DrawTexture(engine::Rect(-w, 0, 2 * w, h), FadeOutTexture);
    engine::GUI::SetColor(tint);
    engine::GUI::SetDepth(depth);
    if (Alpha == 0.0f || Alpha == 1.0f) {
        // Switched off before the dispatch, so a listener that starts another fade leaves the
        // component enabled.
        SetEnabled(false);
        OnEffectFinished();
    }
}

}  // namespace courier
