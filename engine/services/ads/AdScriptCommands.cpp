// ad-close and expect-ad.
#include "engine/services/ads/AdScriptCommands.h"

#include "engine/core/Screen.h"
#include "engine/device/Input.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/services/ads/AdOverlay.h"

#include <memory>

namespace engine {

namespace {

using Args = ScriptedFeed::Args;
using Context = ScriptedFeed::Context;
using Executor = ScriptedFeed::Executor;
using Step = ScriptedFeed::Step;

// Gives scripts two ad commands, each parsed into an executor that the feed then runs. Bad words
// fill the error text and return an empty executor; a check that fails while running goes through
// Context::Fail. Closing feeds a synthetic touch through Input, so the overlay handles it like a
// real finger, under an id that is neither down nor still listed as a touch.
int FreeFinger() {
    for (int id = 0;; ++id) {
        if (Input::IsFingerDown(id)) continue;
        bool listed = false;
        for (const Touch& t : Input::uncapturedTouches()) listed = listed || t.fingerId == id;
        if (!listed) return id;
    }
}

std::string OnScreen() {
    return AdOverlay::isOpen() ? std::string(AdNetworkName(AdOverlay::network())) + " " + AdOverlay::kind() : "none";
}

Executor Close(const Args& a, std::string& e) {
    if (a.size() != 0) {
        e = "usage: ad-close";
        return {};
    }
    // Shared by the executor's runs and copies: -1 means the press is still to come, another value
    // is the finger to lift.
    auto finger = std::make_shared<int>(-1);
    return [finger](Context& c) {
        if (*finger < 0) {
            if (!AdOverlay::isOpen()) {
                c.Fail("ad-close: no ad on screen");
                return Step::Next;
            }
            if (!AdOverlay::closeButtonVisible()) {
                c.Fail("ad-close: the close button of the " + OnScreen() + " is not up yet");
                return Step::Next;
            }
            const Rect r = AdOverlay::closeButtonRect();
            *finger = FreeFinger();
            // The rect counts y from the top, touches from the bottom. On a 1280x720 screen the
            // button's centre is 61.2 below the top, so the touch goes to (1218.8, 658.8).
            Input::FeedTouchDown(*finger, Vector2(r.x + r.width * 0.5f, static_cast<float>(Screen::height()) - (r.y + r.height * 0.5f)));
            return Step::Wait;
        }
        Input::FeedTouchUp(*finger);
        *finger = -1;
        return Step::Next;
    };
}

Executor Expect(const Args& a, std::string& e) {
    if (a.size() != 1) {
        e = "usage: expect-ad NETWORK|none";
        return {};
    }
    const std::string want = a.words[0];
    const std::optional<AdNetwork> network = AdNetworkFromName(want);
    if (!network && want != "none") {
        e = "expect-ad: \"" + want + "\" is not AdNetA, AdNetB, AdNetC or none";
        return {};
    }
    return [network](Context& c) {
        // network() also names a queued ad and falls back to AdNetA when nothing is up, so
        // isOpen() has to be checked with it.
        const bool ok = network ? AdOverlay::isOpen() && AdOverlay::network() == *network : !AdOverlay::isOpen();
        if (!ok)
            c.Fail(std::string("expect-ad: expected ") + (network ? AdNetworkName(*network) : "no ad") +
                   " on screen, found " + OnScreen());
        return Step::Next;
    };
}

}  // namespace

void AdScriptCommands::Register() {
    ScriptedFeed::RegisterCommand("ad-close", Close);
    ScriptedFeed::RegisterCommand("expect-ad", Expect);
}

}  // namespace engine
