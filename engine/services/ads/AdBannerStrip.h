// Where the shown banner sits on screen: the standard 320 x 50 dp banner at the bottom centre.
#pragma once

#include "engine/math/Rect.h"
#include "engine/services/ads/AdNetABannerView.h"

#include <memory>

namespace engine {

class AdBannerStrip {
public:
    // The banner drawn: the newest one that is still held by the game, loaded and shown.
    static void Track(const std::shared_ptr<AdNetABannerView>& banner);
    static std::shared_ptr<AdNetABannerView> visible();
    // GUI pixels (origin top left) for the current screen: 320 x 50 dp, a dp being 1/360 of the
    // screen's height on a landscape phone, never less than one pixel.
    static Rect rect();
    static void Draw();
    static void Reset();
};

}  // namespace engine
