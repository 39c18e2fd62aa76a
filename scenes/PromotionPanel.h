// The cross-promotion panel as scene content, for the screen that shows it (the main menu).
#pragma once

#include "game/showMyAds.h"

#include <functional>
#include <vector>

namespace engine {
class Transform;
}

namespace courier {

// Builds "AdsPanel" (switched off, with showMyAds and displayAd) and its child "frame" waiting at
// x = -50: a card, the promotion picture "btnAds" and the close button "btnCloseAds", on `layer`.
// Sized for an orthographic camera of size 10 looking along +z at the origin; the pictures are
// drawn for the current screen height. The screen calls showMyAd() on the returned component each
// time the panel may appear.
showMyAds* BuildPromotionPanel(engine::Transform* parent = nullptr, int layer = 0);

// The panel's pictures drawn ahead, one job each, at the sizes BuildPromotionPanel will ask for.
void QueuePromotionPanelArt(std::vector<std::function<void()>>& jobs);

}  // namespace courier
