// The banner's place on screen and its drawing.
#include "engine/services/ads/AdBannerStrip.h"

#include "engine/core/Screen.h"
#include "engine/render/GUI.h"
#include "engine/render/AssetPath.h"
#include "engine/render/SvgTexture.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Newest last; the game owns them, so a banner it lets go of leaves the screen.
std::vector<std::weak_ptr<AdNetABannerView>>& Tracked() {
    static std::vector<std::weak_ptr<AdNetABannerView>> tracked;
    return tracked;
}

// Below the interstitial overlay, above everything the game draws.
constexpr int kBannerDepth = -90000;

}  // namespace

void AdBannerStrip::Track(const std::shared_ptr<AdNetABannerView>& banner) {
    auto& t = Tracked();
    t.erase(std::remove_if(t.begin(), t.end(), [](const auto& w) { return w.expired(); }), t.end());
    t.push_back(banner);
}

std::shared_ptr<AdNetABannerView> AdBannerStrip::visible() {
    const auto& t = Tracked();
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if (auto b = it->lock(); b && b->isVisible()) return b;
    return nullptr;
}

Rect AdBannerStrip::rect() {
    const float dp = std::max(1.0f, static_cast<float>(std::min(Screen::width(), Screen::height())) / 360.0f);
    const float w = std::min(320.0f * dp, static_cast<float>(Screen::width()));
    const float h = 50.0f * dp;
    return Rect((static_cast<float>(Screen::width()) - w) * 0.5f, static_cast<float>(Screen::height()) - h, w, h);
}

void AdBannerStrip::Draw() {
    if (!visible()) return;
    const Rect r = rect();
    const GUIState saved = GUI::state();  // the game's settings, put back after
    GUI::SetDepth(kBannerDepth);
    GUI::SetColor(Color(1, 1, 1, 1));
    if (auto art = SvgTexture::Load(AssetPath("ads/banner-adneta.svg"), static_cast<int>(r.width), static_cast<int>(r.height)))
        GUI::DrawTexture(r, art);
    // The art keeps its left fifth for the network's mark; the text sits to its right.
    GUI::SetLabelAlignment(TextAnchor::MiddleLeft);
    GUI::SetFontSize(std::max(10, static_cast<int>(r.height * 0.34f)));
    GUI::Label(Rect(r.x + r.width * 0.24f, r.y, r.width * 0.72f, r.height * 0.62f), "AdNetA");
    GUI::SetFontSize(std::max(8, static_cast<int>(r.height * 0.2f)));
    GUI::SetColor(Color(1, 1, 1, 0.85f));
    GUI::Label(Rect(r.x + r.width * 0.24f, r.y + r.height * 0.5f, r.width * 0.72f, r.height * 0.4f), "Sample banner");
    GUI::state() = saved;
}

void AdBannerStrip::Reset() { Tracked().clear(); }

}  // namespace engine
