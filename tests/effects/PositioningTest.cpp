// Aspect positioning: edge margins carried over to five landscape screen shapes, portrait, guards.
#include "effects/AutomaticPositioning.h"
#include "effects/AutomaticPositioning1.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace courier;
using engine::GameObject;
using engine::Vector3;

namespace {

// Loads small scenes with an orthographic camera and buttons, lets the positioning components move
// them, and compares the resulting x with hand-worked margins. A margin is half the base width
// less the button's distance from the centre, and the new x is half the real width less that
// margin. The resolution has to be set before Build, because automatic components place themselves
// while the scene loads; manual ones wait for SetPos. TearDown restores 1280 by 720 for whatever
// runs next.
class PositioningTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override {
        testsupport::TearDownEngine();
        engine::Screen::SetResolution(1280, 720);
    }

    // A scene with an orthographic interface camera (size 5) tagged "MainCamera" and whatever `more` adds.
    static void Build(std::function<void()> more, float orthographicSize = 5.0f) {
        // The builder captures by value because it stays registered after Build has returned. A
        // test may call Build several times, so a new registration under the same name has to take
        // over from the last one.
        engine::SceneManager::Register("layout", [more, orthographicSize] {
            GameObject* cam = GameObject::Create("UICamera");
            cam->SetTag("MainCamera");
            cam->transform().SetPosition(Vector3(0, 0, -10));
            auto* c = cam->AddComponent<engine::Camera>();
            c->orthographic = true;
            c->orthographicSize = orthographicSize;
            more();
        });
        engine::SceneManager::LoadSceneNow("layout");
    }

    template <class T>
    static T* Button(const char* name, float x, bool automatic = true, engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        // Y and z are not zero, so a placement that overwrote them would show.
        go->transform().SetLocalPosition(Vector3(x, 1.5f, 0.25f));
        auto* ap = go->AddComponent<T>();
        // Set after AddComponent has returned, which is early enough: a component given false here
        // stays at its own x when the scene has loaded.
        ap->isRunAutomatic = automatic;
        return ap;
    }
};

struct Shape {
    const char* name;
    int width, height;
};

}  // namespace

TEST_F(PositioningTest, SideButtonsKeepTheirEdgeMarginOnEveryScreenShape) {
    const Shape shapes[] = {
        {"4:3", 1024, 768}, {"16:10", 1280, 800}, {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        engine::Screen::SetResolution(s.width, s.height);
        Build([] {
            Button<AutomaticPositioning>("right", 6.0f);
            Button<AutomaticPositioning>("left", -6.0f);
            Button<AutomaticPositioning>("middle", 0.0f);
        });
        // Orthographic size is half the height, so half the width is the size times the aspect. At
        // 16:9 that is 8.8889, and the right button lands at 8.8889 - 0.6603 = 8.2285; at 21:9 it
        // is 11.6667, giving 11.0063.
        const float halfWidth = 5.0f * static_cast<float>(s.width) / static_cast<float>(s.height);
        const float margin = 13.32068f / 2.0f - 6.0f;  // 0.66034 in the 4:3 base layout
        const Vector3 right = GameObject::Find("right")->transform().position();
        EXPECT_NEAR(right.x, halfWidth - margin, 1e-3f);
        EXPECT_NEAR(GameObject::Find("left")->transform().position().x, -(halfWidth - margin), 1e-3f);
        EXPECT_EQ(GameObject::Find("middle")->transform().position().x, 0.0f);
        // Only x moves.
        EXPECT_FLOAT_EQ(right.y, 1.5f);
        EXPECT_FLOAT_EQ(right.z, 0.25f);
        EXPECT_NEAR(GameObject::Find("right")->GetComponent<AutomaticPositioning>()->OrigPos, margin, 1e-5f);
        // A button at the centre belongs to neither edge, so it gets no margin and stays put.
        EXPECT_EQ(GameObject::Find("middle")->GetComponent<AutomaticPositioning>()->OrigPos, 0.0f);
    }
    // The figures of a 16:9 screen: margin 0.66034, x ≈ 8.2285.
    engine::Screen::SetResolution(1280, 720);
    Build([] { Button<AutomaticPositioning1>("right", 6.0f); });
    EXPECT_NEAR(GameObject::Find("right")->transform().position().x, 8.2285f, 2e-3f);
}

TEST_F(PositioningTest, AnAutomaticOnePlacesItselfOnceAndRefusesLaterCalls) {
    Build([] { Button<AutomaticPositioning>("right", 6.0f); });
    auto* ap = GameObject::Find("right")->GetComponent<AutomaticPositioning>();
    EXPECT_TRUE(ap->IsObjectPositionSet);
    const float placed = ap->transform().position().x;
    // Measuring again from the placed x would give a margin of 6.6603 - 8.2285 = -1.5682 and push
    // the button out to 10.457, so a repeated call must change nothing.
    ap->SetPos();
    EXPECT_EQ(ap->transform().position().x, placed);
}

TEST_F(PositioningTest, AManualOneWaitsForItsCallerAndRepositionsOnEveryCall) {
    Build([] { Button<AutomaticPositioning>("right", 6.0f, false); });
    auto* ap = GameObject::Find("right")->GetComponent<AutomaticPositioning>();
    EXPECT_EQ(ap->transform().position().x, 6.0f);
    // The marker value stays in OrigPos until a placement has been made.
    EXPECT_EQ(ap->OrigPos, AutomaticPositioningBase::kNeverPositioned);
    ap->SetPos();
    EXPECT_NEAR(ap->transform().position().x, 8.2285f, 2e-3f);
    // Still false after a manual call, so the next SetPos is carried out and not refused.
    EXPECT_FALSE(ap->IsObjectPositionSet);
    // The caller puts the base layout back before each call (as the HUD's layout does).
    ap->transform().SetPosition(Vector3(6, 1.5f, 0.25f));
    engine::Screen::SetResolution(960, engine::Screen::height());  // 4:3
    ap->SetPos();
    // Half of 960 by 720 is 6.6667 wide, less 0.6603 gives 6.0063. It isn't exactly 6 because the
    // base width of 13.32068 is a little under a true 4:3 width of 13.3333.
    EXPECT_NEAR(ap->transform().position().x, 6.0063f, 1e-3f);
}

TEST_F(PositioningTest, PositioningSwitchedOffMovesNothingAndTriesAgainOnEachEnable) {
    Build([] {
        auto* ap = Button<AutomaticPositioning1>("right", 6.0f);
        ap->IsProportionatePositioningEnabled = false;
    });
    auto* ap = GameObject::Find("right")->GetComponent<AutomaticPositioning1>();
    EXPECT_EQ(ap->transform().position().x, 6.0f);
    EXPECT_EQ(ap->OrigPos, AutomaticPositioningBase::kNeverPositioned);
    ap->IsProportionatePositioningEnabled = true;
    // The new attempt comes with the enable, so the component is switched off and on after the
    // flag is set. No frame runs before the check: the move happens inside SetEnabled.
    ap->SetEnabled(false);
    ap->SetEnabled(true);
    EXPECT_NEAR(ap->transform().position().x, 8.2285f, 2e-3f);
}

TEST_F(PositioningTest, APortraitScreenUsesTheNineBySixteenBase) {
    engine::Screen::SetResolution(720, 1280);
    Build([] { Button<AutomaticPositioning>("right", 2.0f); });
    auto* ap = GameObject::Find("right")->GetComponent<AutomaticPositioning>();
    EXPECT_EQ(ap->BaseDeviceAspect, engine::Vector2(9, 16));
    // Half the base width is 2.8114, so the margin is 0.8114; half the screen is 2.8125 wide,
    // which puts the button at about 2.0011.
    const float margin = 5.622817f / 2.0f - 2.0f;
    EXPECT_NEAR(ap->transform().position().x, 5.0f * 720.0f / 1280.0f - margin, 1e-3f);
}

TEST_F(PositioningTest, AChildMovesInItsParentsSpaceByWorldWidths) {
    Build([] {
        GameObject* panel = GameObject::Create("panel");
        // The scale of 2 keeps local and world x apart: the button ends at local 5.2286 and world
        // 10.457. With a scale of 1 a mix-up of the two would pass unnoticed.
        panel->transform().SetLocalScale(Vector3(2, 2, 1));
        Button<AutomaticPositioning>("right", 3.0f, true, &panel->transform());
    });
    engine::Transform& t = GameObject::Find("panel/right")->transform();
    // Margin and width in world units, written to the local x: 17.78 / 2 - (6.66034 - 3).
    EXPECT_NEAR(t.localPosition().x, 17.7778f / 2.0f - (13.32068f / 2.0f - 3.0f), 1e-3f);
    EXPECT_NEAR(t.position().x, 2.0f * t.localPosition().x, 1e-4f);
}

TEST_F(PositioningTest, AnOrthographicSizeOtherThanFiveScalesTheBaseWidth) {
    // The margin is 3.3302 - 3 = 0.3302 and x is 4.4444 - 0.3302 = 4.1143. With the base width
    // left unscaled the margin would be 3.6603 and x only 0.7841.
    Build([] { Button<AutomaticPositioning>("right", 3.0f); }, 2.5f);
    // B = 13.32068 / 2, W = 17.78 / 2.
    EXPECT_NEAR(GameObject::Find("right")->transform().position().x, 8.8889f / 2.0f - (13.32068f / 4.0f - 3.0f), 1e-3f);
}
