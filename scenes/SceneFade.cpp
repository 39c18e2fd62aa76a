// The transition over every scene change: fade in on arrival, fade out before leaving.
#include "scenes/SceneFade.h"

#include "effects/FadeEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace courier {

void SceneFade::Start() {
    FadeEffects* f = fade.get();
    if (!f) return;
    f->ignoreTimeScale = true;  // result and pause popups hold the time scale at 0
    f->FadeSpeed = 1.0f / seconds;
    f->Alpha = 1;  // the old scene left on black
    f->FadeDir = -1;
    f->SetEnabled(true);
    f->EffectFinished.AttachListener(EventDispatcher::Listener::Bind<&SceneFade::OnFadeFinished>(this));
}

void SceneFade::OnDestroy() {
    if (FadeEffects* f = fade.get())
        f->EffectFinished.RemoveListener(EventDispatcher::Listener::Bind<&SceneFade::OnFadeFinished>(this));
}

void SceneFade::OnFadeFinished(FadeEffects* effect) {
    if (holding && effect->Alpha == 1.0f) outDone = true;
}

bool SceneFade::Ready() {
    FadeEffects* f = fade.get();
    if (outDone || !f || !isActiveAndEnabled()) return true;
    if (!holding) {
        holding = true;
        // From half dark, as the fade starts, or from where an unfinished fade-in stands.
        const float from = f->enabled() ? f->Alpha : 0.0f;
        f->FadeSpeed = 0.5f / seconds;
        f->FadeOut();
        f->Alpha = std::max(f->Alpha, from);
        return false;
    }
    held += engine::Time::unscaledDeltaTime();
    if (held > 4.0f * seconds + 0.5f) {
        engine::Log::Warning("SceneFade: the fade-out did not end in time; loading now");
        return true;
    }
    return false;
}

bool SceneFade::MayLoad(const std::string&) {
    SceneFade* s = engine::FindObjectOfType<SceneFade>();
    return !s || s->Ready();
}

void SceneFade::HoldLoads() { engine::SceneManager::SetLoadGate(&SceneFade::MayLoad); }

}  // namespace courier
