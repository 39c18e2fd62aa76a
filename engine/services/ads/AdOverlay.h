// The full-screen view of a shown interstitial or video: it covers the game, names its network and
// offers a close button once kCloseButtonDelay has passed. Only one is up at a time.
#pragma once

#include "engine/math/Rect.h"
#include "engine/services/ads/AdNetwork.h"

#include <functional>
#include <string>

namespace engine {

class AdOverlay {
public:
    // Seconds of unscaled time from the opening to the close button.
    static constexpr float kCloseButtonDelay = 2.0f;

    struct Showing {
        AdNetwork network = AdNetwork::AdNetA;
        std::string kind;                 // "interstitial", "video", "rewarded video"
        std::function<void()> onOpened;   // when it first covers the game (the tick after Present)
        std::function<void()> onClosed;   // when the player closes it
    };

    // Queues the ad; it opens in the next tick. False (and logged) while another is queued or up.
    static bool Present(Showing showing);
    static bool busy();    // queued or up
    static bool isOpen();  // covering the game
    static AdNetwork network();
    static const std::string& kind();
    static bool closeButtonVisible();
    // The close button in GUI pixels (origin top left); meaningful while the overlay is open.
    static Rect closeButtonRect();

    // Opens a queued ad, and closes the open one when a finger lands on its visible close button
    // and lifts there (the mouse is finger 0 on the desktop).
    static void Tick();
    // Records the overlay into this frame's GUI list.
    static void Draw();
    static void Reset();

private:
    static void Close();
};

}  // namespace engine
