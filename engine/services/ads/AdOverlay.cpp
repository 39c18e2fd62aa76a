// The interstitial overlay: opening, the delayed close button, closing, and its drawing.
#include "engine/services/ads/AdOverlay.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/GUI.h"
#include "engine/render/AssetPath.h"
#include "engine/render/SvgTexture.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

struct OverlayState {
    std::optional<AdOverlay::Showing> queued;
    std::optional<AdOverlay::Showing> open;
    double openedAt = 0.0;
    int pressFinger = -1;  // the finger that landed on the close button
    bool capturing = false;  // the game's input is held back (while open, and until fingers lift)
};

OverlayState& S() {
    static OverlayState s;
    return s;
}

// Above everything the game draws in its GUI pass.
constexpr int kOverlayDepth = -100000;

const char* CreativeFile(AdNetwork n) {
    switch (n) {
        case AdNetwork::AdNetA: return "ads/interstitial-adneta.svg";
        case AdNetwork::AdNetB: return "ads/interstitial-adnetb.svg";
        case AdNetwork::AdNetC: return "ads/interstitial-adnetc.svg";
    }
    return "ads/interstitial-adneta.svg";
}

std::string Describe(const AdOverlay::Showing& s) { return std::string(AdNetworkName(s.network)) + " " + s.kind; }

// The creatives are drawn for 16:9.
constexpr float kCreativeAspect = 16.0f / 9.0f;

// The smallest rectangle of the creative's proportions that covers the screen, centred on it.
Rect CoverRect() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (w <= 0 || h <= 0) return Rect(0, 0, w, h);
    if (w / h > kCreativeAspect) {
        const float ah = w / kCreativeAspect;
        return Rect(0, (h - ah) * 0.5f, w, ah);
    }
    const float aw = h * kCreativeAspect;
    return Rect((w - aw) * 0.5f, 0, aw, h);
}

bool Inside(const Rect& r, Vector2 bottomLeftPixel) {
    const float x = bottomLeftPixel.x, y = static_cast<float>(Screen::height()) - bottomLeftPixel.y;
    return x >= r.xMin() && x < r.xMax() && y >= r.yMin() && y < r.yMax();
}

}  // namespace

bool AdOverlay::Present(Showing showing) {
    OverlayState& s = S();
    if (s.queued || s.open) {
        Log::Warning(Describe(showing) + " not shown: " + Describe(s.open ? *s.open : *s.queued) + " is on screen");
        return false;
    }
    s.queued = std::move(showing);
    return true;
}

bool AdOverlay::busy() { return S().queued || S().open; }
bool AdOverlay::isOpen() { return S().open.has_value(); }
AdNetwork AdOverlay::network() {
    const OverlayState& s = S();
    return s.open ? s.open->network : s.queued ? s.queued->network : AdNetwork::AdNetA;
}
const std::string& AdOverlay::kind() {
    static const std::string none;
    const OverlayState& s = S();
    return s.open ? s.open->kind : s.queued ? s.queued->kind : none;
}

bool AdOverlay::closeButtonVisible() {
    const OverlayState& s = S();
    return s.open && Time::unscaledTime() + 1e-6 >= s.openedAt + kCloseButtonDelay;
}

Rect AdOverlay::closeButtonRect() {
    const float h = static_cast<float>(Screen::height());
    const float side = std::max(24.0f, h * 0.1f);
    const float margin = h * 0.035f;
    return Rect(static_cast<float>(Screen::width()) - margin - side, margin, side, side);
}

void AdOverlay::Tick() {
    OverlayState& s = S();
    // After a close the game gets its input back once every finger is up, so the lift that
    // closed the ad never reaches the screen beneath.
    if (s.capturing && !s.open && !s.queued) {
        if (Input::uncapturedTouches().empty()) {
            Input::SetCaptured(false);
            s.capturing = false;
        }
    }
    if (s.queued && !s.open) {
        s.open = std::move(s.queued);
        s.queued.reset();
        s.openedAt = Time::unscaledTime();
        s.pressFinger = -1;
        // Like the SDKs' own full-screen views, the ad takes every touch and key while it is up.
        Input::SetCaptured(true);
        s.capturing = true;
        Log::Info("Ad on screen: " + Describe(*s.open));
        if (s.open->onOpened) {
            const auto opened = s.open->onOpened;  // the callback may present or close
            opened();
        }
        return;
    }
    if (!s.open || !closeButtonVisible()) return;
    const Rect button = closeButtonRect();
    for (const Touch& t : Input::uncapturedTouches()) {
        if (t.phase == TouchPhase::Began && Inside(button, t.position)) s.pressFinger = t.fingerId;
        if (t.fingerId != s.pressFinger) continue;
        if (t.phase == TouchPhase::Canceled) s.pressFinger = -1;
        if (t.phase == TouchPhase::Ended) {
            s.pressFinger = -1;
            if (Inside(button, t.position)) {
                Close();
                return;
            }
        }
    }
}

void AdOverlay::Close() {
    OverlayState& s = S();
    if (!s.open) return;
    Showing closed = std::move(*s.open);
    s.open.reset();
    Log::Info("Ad closed: " + Describe(closed));
    if (closed.onClosed) closed.onClosed();
}

void AdOverlay::Draw() {
    const OverlayState& s = S();
    if (!s.open) return;
    const GUIState saved = GUI::state();  // the game's settings, put back after
    GUI::SetDepth(kOverlayDepth);
    GUI::SetColor(Color(1, 1, 1, 1));
    // The creative keeps its 16:9 proportions and covers the screen, cut at the long sides.
    const Rect art = CoverRect();
    if (auto picture = SvgTexture::Load(AssetPath(CreativeFile(s.open->network)), static_cast<int>(art.width), static_cast<int>(art.height)))
        GUI::DrawTexture(art, picture);

    // The network's name on the creative's card, the kind of ad beneath it.
    GUI::SetLabelAlignment(TextAnchor::MiddleCenter);
    GUI::SetFontSize(std::max(12, static_cast<int>(art.height * 0.11f)));
    GUI::Label(Rect(art.x, art.y + art.height * 0.34f, art.width, art.height * 0.16f), AdNetworkName(s.open->network));
    GUI::SetFontSize(std::max(10, static_cast<int>(art.height * 0.045f)));
    GUI::SetColor(Color(1, 1, 1, 0.85f));
    GUI::Label(Rect(art.x, art.y + art.height * 0.52f, art.width, art.height * 0.08f), "Sample " + s.open->kind);

    if (closeButtonVisible()) {
        const Rect r = closeButtonRect();
        GUI::SetColor(Color(1, 1, 1, 1));
        if (auto button = SvgTexture::Load(AssetPath("ads/close-button.svg"), static_cast<int>(r.width), static_cast<int>(r.height)))
            GUI::DrawTexture(r, button);
    }
    GUI::state() = saved;
}

void AdOverlay::Reset() {
    if (S().capturing) Input::SetCaptured(false);
    S() = OverlayState{};
}

}  // namespace engine
