// The splash's fade and its way on to the main menu.
#include "game/CompanySplash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "game/SceneNames.h"

namespace courier {

// Raises the splash picture's alpha to 1 and then loads the menu scene. The constructor registers
// the "done" operation that the fade names as its completion, so the tween and the missing-picture
// path in Start both end in the same call.
CompanySplash::CompanySplash() {
    RegisterOperation("done", [this](const std::any&) { done(); });
}

void CompanySplash::Awake() {
    engine::Screen::SetAutorotateToPortrait(false);
    engine::Screen::SetAutorotateToPortraitUpsideDown(false);
}

void CompanySplash::Start() {
    engine::Transform* picture = trSplashiPad.get();
    if (!picture) {
        // Nothing to fade: the menu still follows.
        engine::Log::Error("CompanySplash: the scene has no splash picture");
        done();
        return;
    }
    engine::TweenArgs args;
    args.duration = kFadeSeconds;
    args.ease = engine::TweenEase::Linear;
    args.onCompleteTarget = engine::Ref<engine::Component>(this);
    // Has to match the name registered in the constructor, since the tween is given the call by
    // name.
    args.onComplete = "done";
    engine::Tween::FadeTo(&picture->gameObject(), 1.0f, args);
}

void CompanySplash::done() { engine::SceneManager::LoadScene(SceneNames::menu); }

}  // namespace courier
