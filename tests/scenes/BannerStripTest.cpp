// The banner's strip on every screen shape: the buttons anchored at the bottom rise above it, none
// is covered, none leaves the screen, and a finger at each one's centre lands on it.
#include "SceneFixture.h"

#include "effects/CoveredStrip.h"
#include "engine/core/Scene.h"
#include "engine/services/ads/AdBannerStrip.h"
#include "input/DragObserver.h"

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
