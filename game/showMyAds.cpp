// The cross-promotion panel's counter, slides and store links.
#include "game/showMyAds.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/BuildConfig.h"

namespace courier {

// Counts the requests for the panel, slides it in on some of them and takes it away after a tap. A
// tap on either button goes through processButtonsUp to SlideOut, whose tween calls hideMyAd by
// name when it ends; that is why the constructor registers the name. hideMyAd then advances adNum,
// so the next showing has the next picture. adCounter and adNum are static and outlive the panel
// and its scene.
showMyAds::showMyAds() {
    for (std::size_t i = 0; i < strAdsLink.size(); ++i) strAdsLink[i] = std::string(BuildConfig::promotedGameLinks[i]);
    RegisterOperation("hideMyAd", [this](const std::any&) { hideMyAd(); });
}

void showMyAds::Start() {
    for (const auto& target : allColliders) {
        if (!target) continue;
        target->TouchDown += ObserverColliderTouchEventHandler::Bind<&showMyAds::processButtonsDown>(this);
        target->TouchUp += ObserverColliderTouchEventHandler::Bind<&showMyAds::processButtonsUp>(this);
    }
    ShowPicture();
}

engine::GameObject* showMyAds::Frame() const {
    engine::Transform* t = transform().Find("frame");
    return t ? &t->gameObject() : nullptr;
}

void showMyAds::ShowPicture() {
    if (matAdsTex.empty() || !goAdsTexture) return;
    engine::Renderer* r = goAdsTexture->GetComponent<engine::Renderer>();
    if (!r) {
        engine::Log::Warning("showMyAds: \"" + goAdsTexture->name() + "\" has no renderer for the promotion picture");
        return;
    }
    // The modulo keeps the index in range even if adNum was last counted against a longer picture
    // list in another scene.
    r->SetSharedMaterial(matAdsTex[static_cast<std::size_t>(adNum) % matAdsTex.size()]);
}

void showMyAds::showMyAd() {
    if (adCounter == 1 || adCounter % 5 == 0) {
        isShowMyAds = true;
        gameObject().SetActive(true);
        // Start shows the picture the first time; later showings in the same scene show the
        // game whose store page the picture now opens.
        if (started()) ShowPicture();
        engine::TweenArgs args;
        args.duration = kSlideSeconds;
        args.ease = engine::TweenEase::Linear;
        engine::Tween::MoveTo(Frame(), engine::TweenAxis::X, kShownX, args);
    }
    // Going from 5 back to 2 keeps the first-call case from returning: calls 1, 5, 9 and 13 meet
    // the values 1, 5, 5 and 5 and show the panel.
    adCounter = adCounter == 5 ? 2 : adCounter + 1;
}

void showMyAds::hideMyAd() {
    isShowMyAds = false;
    gameObject().SetActive(false);
    engine::TweenArgs args;
    args.duration = kSlideSeconds;
    args.ease = engine::TweenEase::Linear;
    engine::Tween::MoveTo(Frame(), engine::TweenAxis::X, kHiddenX, args);
    // With three pictures adNum runs 0, 1, 2, 0; an empty list is split off because a modulo by
    // zero is undefined.
    adNum = matAdsTex.empty() ? 0 : (adNum + 1) % static_cast<int>(matAdsTex.size());
}

void showMyAds::processButtonsDown(ObserverTouch&) {}

void showMyAds::SlideOut() {
    engine::TweenArgs args;
    args.duration = kSlideSeconds;
    args.ease = engine::TweenEase::Linear;
    // The slide must finish even when game time is stopped, since its completion call is what
    // hides the panel.
    args.ignoreTimeScale = true;
    args.onCompleteTarget = engine::Ref<engine::Component>(this);
    args.onComplete = "hideMyAd";
    engine::Tween::MoveTo(Frame(), engine::TweenAxis::X, kLeftX, args);
}

void showMyAds::processButtonsUp(ObserverTouch& source) {
    ObserverCollider* target = source.TouchCollider.get();
    if (!target) return;
    const std::string& name = target->gameObject().name();
    if (name == "btnAds") {
        SlideOut();
        // adNum still names the tapped picture here, because it moves on only when the slide has
        // ended and hideMyAd runs.
        if (adNum >= 0 && static_cast<std::size_t>(adNum) < strAdsLink.size())
            engine::Application::OpenURL(strAdsLink[static_cast<std::size_t>(adNum)]);
        else
            engine::Log::Warning("showMyAds: no store page for promoted game " + std::to_string(adNum));
    } else if (name == "btnCloseAds") {
        SlideOut();
    }
}

}  // namespace courier
