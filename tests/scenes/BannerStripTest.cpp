// The banner's strip on every screen shape: the buttons anchored at the bottom rise above it, none
// is covered, none leaves the screen, and a finger at each one's centre lands on it.
#include "SceneFixture.h"

#include "effects/CoveredStrip.h"
#include "engine/core/Scene.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "game/LeaderboardOverlay.h"
#include "game/carselection.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "input/DragObserver.h"

#include <functional>

#include <sstream>

using namespace courier;
using engine::Rect;

namespace {

// Where the banner shows on this screen, as the ads put it: pixels from the bottom left.
Rect BannerStrip() {
    const Rect r = engine::AdBannerStrip::rect();
    return Rect(r.x, static_cast<float>(engine::Screen::height()) - r.yMax(), r.width, r.height);
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

// Every touch target a finger can reach now, checked against the strip.
void CheckButtons(const std::string& where) {
    const Rect strip = engine::Screen::covered();
    std::vector<ObserverCollider*> targets;
    engine::Scene::Loaded().FindObjectsOfType(targets, false);
    DragObserver* tracker = DragObserver::Instance();
    ASSERT_NE(tracker, nullptr) << where;
    int checked = 0;
    for (ObserverCollider* t : targets) {
        if (!t->isActiveAndEnabled()) continue;
        engine::GameObject& go = t->gameObject();
        Rect r;
        if (!CoveredStrip::ScreenRect(go, r)) continue;  // nothing drawn: nothing to aim at
        const Rect screen(0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
        if (!CoveredStrip::Overlap(r, screen)) continue;  // parked off the screen (a panel slid away)
        ++checked;
        const std::string what = where + " " + go.name() + " at " + Show(r);
        EXPECT_FALSE(CoveredStrip::Overlap(r, strip)) << what << " is under the banner " << Show(strip);
        EXPECT_GE(r.xMin(), -0.5f) << what;
        EXPECT_GE(r.yMin(), -0.5f) << what;
        EXPECT_LE(r.xMax(), engine::Screen::width() + 0.5f) << what;
        EXPECT_LE(r.yMax(), engine::Screen::height() + 0.5f) << what;
        engine::Vector3 centre(r.center().x, r.center().y, 0);
        EXPECT_EQ(tracker->HitTest(centre), t) << what << ": a finger at its centre lands elsewhere";
    }
    EXPECT_GT(checked, 0) << where;
}

}  // namespace

TEST_F(SceneTest, OnEveryScreenShapeTheButtonsStayClearOfTheBannerAndOnTheScreen) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const struct {
        const char* shape;
        int width;
    } shapes[] = {{"4:3", 960}, {"16:10", 1152}, {"16:9", 1280}, {"19.5:9", 1560}, {"21:9", 1680}};
    struct Screen {
        const char* scene;
        int mode, side;  // the HUD's layout on the driving screen
    };
    const Screen screens[] = {{"mainmenu", -1, -1}, {"carselection", -1, -1}, {"gameplay", 0, 0}, {"gameplay", 0, 1},
                              {"gameplay", 1, 0}, {"gameplay", 1, 1}, {"gameplay", 2, 0}, {"gameplay", 2, 1}};
    for (const auto& shape : shapes) {
        engine::Screen::SetResolution(shape.width, 720);
        for (const Screen& s : screens) {
            // The banner is up before the screen is built (it stays from screen to screen), or it
            // arrives while the screen is shown.
            for (const bool before : {true, false}) {
                const std::string where = std::string(shape.shape) + " " + s.scene + " mode " + std::to_string(s.mode) +
                                          " side " + std::to_string(s.side) + (before ? " (banner first)" : " (banner later)");
                engine::Screen::SetCovered(before ? BannerStrip() : Rect(0, 0, 0, 0));
                if (s.mode >= 0) {
                    engine::PlayerPrefs::SetInt("GameControl", s.mode);
                    engine::PlayerPrefs::SetInt("GameControlSide", s.side);
                }
                engine::SceneManager::LoadSceneNow(s.scene);
                Frames(2);
                engine::Screen::SetCovered(BannerStrip());
                Frames(2);
                CheckButtons(where);
            }
        }
    }
    engine::Screen::SetCovered(Rect(0, 0, 0, 0));
}

TEST_F(SceneTest, WhenTheBannerGoesTheButtonsComeBackDown) {
    Gameplay(0, 0);
    const float y = Hud("btnAccelerate")->position().y;
    engine::Screen::SetCovered(BannerStrip());
    Frames(1);
    EXPECT_GT(Hud("btnAccelerate")->position().y, y);
    engine::Screen::SetCovered(Rect(0, 0, 0, 0));
    Frames(1);
    EXPECT_FLOAT_EQ(Hud("btnAccelerate")->position().y, y);
}

namespace {

// What of an open popup a player sees, but its veil over the whole screen: every drawn piece on
// the screen (a page waiting beside the panel is off it), pixels from the bottom left.
std::vector<std::pair<std::string, Rect>> PopupPieces(engine::GameObject& popup) {
    std::vector<engine::Renderer*> renderers;
    popup.GetComponentsInChildren<engine::Renderer>(renderers);
    std::vector<std::pair<std::string, Rect>> pieces;
    const Rect screen(0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    for (engine::Renderer* r : renderers) {
        engine::GameObject& go = r->gameObject();
        Rect rect;
        if (go.name() == "shade" || !r->enabled() || !CoveredStrip::ScreenRect(go, rect)) continue;
        if (rect.xMin() >= screen.xMax() || rect.xMax() <= screen.xMin()) continue;
        pieces.emplace_back(go.name(), rect);
    }
    return pieces;
}

}  // namespace

// Every popup, open on every screen shape, stands in the room above the banner: nothing of it
// (its border and shadow included) under the strip or past the screen's top; without the banner
// it stays where it was built.
TEST_F(SceneTest, EveryPopupStandsAboveTheBannerOnEveryScreenShape) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    struct Popup {
        const char* scene;
        const char* name;
        float open;  // the y scale its screen tweens it to
        std::function<engine::GameObject*()> find;
    };
    const Popup popups[] = {
        {"mainmenu", "popupGameMode", 1.0f, [] { return engine::FindObjectOfType<menu>()->popupGameMode.get(); }},
        {"mainmenu", "popupLeaderboard", 1.0f,
         [] { return engine::FindObjectOfType<menu>()->objLeaderboard->popupLeaderboard.get(); }},
        {"carselection", "popupLevels", carselection::kPopupScaleY,
         [] { return engine::FindObjectOfType<carselection>()->popupLevels.get(); }},
        {"gameplay", "popupSettings", 1.0f, [] { return engine::FindObjectOfType<controls>()->popupSettings.get(); }},
        {"gameplay", "popupLevelCleared", 0.55f, [] { return engine::FindObjectOfType<gameplay>()->popupLevelCleared.get(); }},
        {"gameplay", "popupLevelFailed", 0.55f, [] { return engine::FindObjectOfType<gameplay>()->popupLevelFailed.get(); }},
    };
    const struct {
        const char* shape;
        int width;
    } shapes[] = {{"4:3", 960}, {"16:9", 1280}, {"19.5:9", 1560}};
    for (const auto& shape : shapes) {
        engine::Screen::SetResolution(shape.width, 720);
        for (const Popup& p : popups)
            for (const bool before : {true, false}) {
                const std::string where = std::string(shape.shape) + " " + p.name + (before ? " (banner first)" : " (banner later)");
                engine::Screen::SetCovered(before ? BannerStrip() : Rect(0, 0, 0, 0));
                engine::SceneManager::LoadSceneNow(p.scene);
                Frames(2);
                engine::GameObject* popup = p.find();
                ASSERT_NE(popup, nullptr) << where;
                popup->SetActive(true);
                engine::Vector3 scale = popup->transform().localScale();
                scale.y = p.open;
                popup->transform().SetLocalScale(scale);
                const engine::Vector3 built = popup->transform().position();
                engine::Screen::SetCovered(BannerStrip());
                Frames(2);
                const Rect strip = engine::Screen::covered();
                const auto pieces = PopupPieces(*popup);
                EXPECT_GT(pieces.size(), 3u) << where;
                for (const auto& [name, r] : pieces) {
                    EXPECT_FALSE(CoveredStrip::Overlap(r, strip)) << where << " " << name << " at " << Show(r) << " is under the banner";
                    EXPECT_LE(r.yMax(), engine::Screen::height() + 0.5f) << where << " " << name << " at " << Show(r);
                }
                if (!before) {
                    engine::Screen::SetCovered(Rect(0, 0, 0, 0));
                    Frames(1);
                    EXPECT_EQ(popup->transform().position(), built) << where << ": back where it was built";
                }
            }
    }
    engine::Screen::SetCovered(Rect(0, 0, 0, 0));
}
