// Asks the cross-promotion panel to appear when its screen starts: each arrival at the main menu
// is one chance for it (the panel itself decides on which ones it shows).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/showMyAds.h"

namespace courier {

class PromotionCue : public engine::Component {
public:
    engine::Ref<showMyAds> panel;

    void Start() override {
        if (showMyAds* p = panel.get()) p->showMyAd();
    }

    const char* typeName() const override { return "PromotionCue"; }
};

}  // namespace courier
