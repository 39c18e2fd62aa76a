// The cross-promotion panel: slides in on the first and then every fourth call of showMyAd, shows one
// of the maker's other games, and opens its store page when the picture is tapped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "input/ObserverCollider.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace courier {

// On the panel's scene object, which starts switched off; its child "frame" carries what slides.
// The screen that holds the panel calls showMyAd() each time the panel may appear (the main menu
// on every arrival).
class showMyAds : public engine::Component {
public:
    showMyAds();

    // "btnAds" (the promotion picture) and "btnCloseAds".
    std::vector<engine::Ref<ObserverCollider>> allColliders;
    // One promotion picture per promoted game.
    std::vector<std::shared_ptr<engine::Material>> matAdsTex;
    // The promoted games' store pages, in the order of matAdsTex.
    std::array<std::string, 3> strAdsLink;
    // Calls of showMyAd so far, as 1, 2, 3, 4, 5, 2, 3, 4, 5, ...; 1 when the process starts.
    static inline int adCounter = 1;
    // The promoted game shown now; 0 when the process starts.
    static inline int adNum = 0;
    bool isShowMyAds = false;
    // The object whose renderer shows the promotion picture.
    engine::Ref<engine::GameObject> goAdsTexture;

    void Start() override;

    void showMyAd();
    void hideMyAd();
    void processButtonsDown(ObserverTouch& source);
    void processButtonsUp(ObserverTouch& source);

    // World x of "frame": on screen, waiting at the left, leaving to the right.
    static constexpr float kShownX = 0.0f;
    static constexpr float kHiddenX = -50.0f;
    static constexpr float kLeftX = 50.0f;
    static constexpr float kSlideSeconds = 0.3f;

    static void ResetStatics() {
        adCounter = 1;
        adNum = 0;
    }

    const char* typeName() const override { return "showMyAds"; }

private:
    engine::GameObject* Frame() const;
    void ShowPicture();
    void SlideOut();
};

}  // namespace courier
