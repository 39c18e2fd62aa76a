// The driving HUD on the "gameplay" screen, touched as a player touches it.
#include "content/CourseInfo.h"
#include "game/ProgressStrip.h"
#include "SceneFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/render/Render.h"
#include "engine/render/TextMesh.h"
#include "effects/CoveredStrip.h"
#include "game/CommonFunctions.h"
#include "game/GraphicsQuality.h"
#include "game/SteeringControl.h"
#include "vehicle/SmoothFollow.h"

#include <cmath>
#include <limits>

using namespace courier;
using engine::Vector3;

namespace {

// Where the layout puts an x of the base (4:3) layout on a 16:9 screen: the edge margin is kept.
float Placed(float x) {
    // With these numbers w is 17.78 and half the difference from b is 2.23, so 3.3 lands at 5.53
    // and -2.0 at -4.23. The shift goes outward on both sides; an x of exactly 0 would take the
    // negative one. The screen size is built in, so the result holds at 1280x720 only.
    const float w = 10.0f * 1280.0f / 720.0f, b = 13.32068f;
    return x + (x > 0 ? 1.0f : -1.0f) * (w - b) / 2.0f;
}

// Counts the lit steps of the sensitivity bar by colour: a child counts when its material is pure
// green, with green above 0.99 and red below 0.01. One lit step stands for 0.5 of sensitivity, so
// 2.5 gives 5 and the top value 5.0 gives 10.
int Lit(courier::controls& hud) {
    int n = 0;
    std::vector<engine::Transform*> all;
    hud.trSensitivityBar->gameObject().GetComponentsInChildren<engine::Transform>(all, true);
    for (engine::Transform* t : all) {
        // The bar's own transform is left out, so its background can never count as a step.
        if (t == hud.trSensitivityBar.get()) continue;
        auto* r = t->gameObject().GetComponent<engine::MeshRenderer>();
        // Children without a renderer are passed over by the null check, which has to come before
        // the material is read.
        n += r && r->material()->color().g > 0.99f && r->material()->color().r < 0.01f ? 1 : 0;
    }
    return n;
}

}  // namespace

// Each row starts the gameplay scene afresh with one mode and side, then compares every button's
// visibility and place with the table. The x values are those of the base layout and go through
// Placed, while y and z are compared as they are.
TEST_F(SceneTest, TheLayoutTablePlacesAndShowsTheButtonsForBothSidesAndAllModes) {
    struct Row {
        int side, mode;
        float gear, acc, brake, left, right, wheel;  // NaN: hidden
    };
    // NaN is not equal even to itself, so the hidden entries have to be recognised with
    // std::isnan; a comparison with == would never match.
    const float no = std::numeric_limits<float>::quiet_NaN();
    // Side 1 is not a plain mirror of side 0. In modes 0 and 2 the accelerator stays to the right
    // of the brake (3.3 and 2.0 become -2.0 and -3.3), and left stays to the left of right. In
    // mode 1 the two pedals sit at opposite edges and simply swap.
    const Row rows[] = {
        {0, 0, 3.26f, 3.3f, 2.0f, -3.3f, -2.0f, no}, {0, 1, 3.26f, 3.0f, -3.0f, no, no, no},
        {0, 2, 3.26f, 3.3f, 2.0f, no, no, -2.5f},   {1, 0, -3.26f, -2.0f, -3.3f, 2.0f, 3.3f, no},
        {1, 1, -3.26f, -3.0f, 3.0f, no, no, no},     {1, 2, -3.26f, -2.0f, -3.3f, no, no, 2.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("side " + std::to_string(r.side) + " mode " + std::to_string(r.mode));
        Gameplay(r.mode, r.side);
        // A failed ASSERT leaves only this lambda, so a missing button is reported by name and the
        // remaining buttons of the row are still checked.
        const auto check = [](const char* name, float x, float y) {
            engine::Transform* t = Hud(name);
            ASSERT_NE(t, nullptr) << name;
            // Visibility is checked for hidden buttons too; their position has no expected value,
            // hence the early return that follows.
            EXPECT_EQ(t->gameObject().activeSelf(), !std::isnan(x)) << name;
            if (std::isnan(x)) return;
            EXPECT_NEAR(t->localPosition().x, Placed(x), 1e-3f) << name;
            EXPECT_FLOAT_EQ(t->localPosition().y, y) << name;
            EXPECT_FLOAT_EQ(t->localPosition().z, -5.0f) << name;
        };
        check("btnGearBox", r.gear, 0.7f);
        check("btnAccelerate", r.acc, -1.1f);
        check("btnBrake", r.brake, -1.1f);
        check("btnLeft", r.left, -1.1f);
        check("btnRight", r.right, -1.1f);
        check("btnSteering", r.wheel, -1.1f);
        // The popup's buttons show the mode and side chosen.
        engine::Transform* popup = &hud->popupSettings->transform();
        // The chosen control button wears material 0 and the other two material 1. In mode 1, for
        // example, btnControl1 has arrMats[0] while btnControl0 and btnControl2 have arrMats[1].
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(SharedMaterialOf(popup->Find("btnControl" + std::to_string(m))), hud->arrMats[m == r.mode ? 0 : 1]);
        // Each side button has its own pair of faces: 2 chosen and 3 not for side 0, 4 chosen and
        // 5 not for side 1. Exactly one of the two is drawn as chosen.
        EXPECT_EQ(SharedMaterialOf(popup->Find("btnSide0")), hud->arrMats[r.side == 0 ? 2 : 3]);
        EXPECT_EQ(SharedMaterialOf(popup->Find("btnSide1")), hud->arrMats[r.side == 0 ? 5 : 4]);
    }
}

TEST_F(SceneTest, FirstStartWithNoSettingsIsTheWheelOnSideZeroAtSensitivityTwoAndAHalf) {
    // Passing -1 for both leaves the settings as they are stored, so here the HUD has to fall back
    // on its own defaults and write them.
    Gameplay(-1, -1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControl"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControlSide"), 0);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SteeringSensitivity"), 2.5f);
    EXPECT_TRUE(Hud("btnSteering")->gameObject().activeSelf());
    Tap("controlsUI/btnPause");
    // The default 2.5 at 0.5 a step makes five lit steps.
    EXPECT_EQ(Lit(*hud), 5);
}

// The gear is changed twice, once by touch and once by key, and the van is driven in between, so
// the reverse flag is checked by its effect on the speed as well as by the button's face.
TEST_F(SceneTest, TheGearButtonPutsTheVanInReverseAndTheGKeyPressesItToo) {
    Gameplay(0, 0);
    BindChosen();
    Frames(30);  // settled on its springs
    Tap("controlsUI/btnGearBox");
    EXPECT_FALSE(controls::isGearFwd);
    EXPECT_EQ(SharedMaterialOf(Hud("btnGearBox")), hud->arrMats[7]);
    // Finger 2 stays down until the matching Release, so the accelerator is held during the two
    // seconds that follow.
    Press("controlsUI/btnAccelerate", 2);
    EXPECT_TRUE(hud->isAccelerate);
    Seconds(2.0f);
    EXPECT_LT(ForwardSpeed(), -2.0f) << "backwards";
    Release(2);

    // Down and up are given a frame each, so that the press is seen as one full keystroke. The
    // gear toggles once and returns to forward; a second toggle on the release would leave it in
    // reverse.
    Key(engine::KeyCode::G, true);
    Frames(1);
    Key(engine::KeyCode::G, false);
    Frames(1);
    EXPECT_TRUE(controls::isGearFwd);
    EXPECT_EQ(SharedMaterialOf(Hud("btnGearBox")), hud->arrMats[6]);
}

TEST_F(SceneTest, BehindAResultPopupTheButtonsAreInertAndTheVanStandsStill) {
    Gameplay(0, 0);
    BindChosen();
    Frames(30);
    level->showLevelCleared();
    // These frames run with the time scale at 0, so the popup can reach its height of 0.55 only if
    // its tween uses unscaled time.
    Frames(20);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_NEAR(level->popupLevelCleared->transform().localScale().y, 0.55f, 1e-4f) << "the popup opens in paused time";
    // Taken after the popup is up. The comparison at the end is exact, with no tolerance, because
    // a van in stopped time must not move at all, even with a finger on the accelerator.
    const Vector3 at = vehicle->transform().position();
    Press("controlsUI/btnAccelerate", 2);
    Frames(60);
    Release(2);
    EXPECT_FALSE(hud->isAccelerate) << "the tap met no button";
    Tap("controlsUI/btnPause");
    // The settings popup would be active if the pause button had taken the tap.
    EXPECT_FALSE(hud->popupSettings->activeSelf());
    EXPECT_EQ(vehicle->transform().position(), at);
}

TEST_F(SceneTest, TheSensitivityBarStopsAtItsEndsAndStoresOnlyRealSteps) {
    // Stored before the scene starts, because the HUD takes its first value from the settings. One
    // step above zero lets a single tap reach the lower end.
    engine::PlayerPrefs::SetFloat("SteeringSensitivity", 0.5f);
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    EXPECT_EQ(Lit(*hud), 1);
    Tap("popupSettings/btnsensitivityminus");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SteeringSensitivity"), 0.0f);
    EXPECT_EQ(Lit(*hud), 0);
    // Saving clears the unsaved mark, so any write caused by the next tap would show up in
    // hasUnsavedChanges, even one that stored the same value again.
    engine::PlayerPrefs::Save();
    Tap("popupSettings/btnsensitivityminus");  // at 0: nothing changes, nothing is written
    EXPECT_FLOAT_EQ(hud->cntSensitivity, 0.0f);
    EXPECT_FALSE(engine::PlayerPrefs::hasUnsavedChanges());
    // Ten taps of 0.5 lead from 0 to exactly 5.0, the top, without a tap to spare.
    for (int i = 0; i < 10; ++i) Tap("popupSettings/btnsensitivityplus");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SteeringSensitivity"), 5.0f);
    EXPECT_EQ(Lit(*hud), 10);
    engine::PlayerPrefs::Save();
    Tap("popupSettings/btnsensitivityplus");  // at the top
    EXPECT_FLOAT_EQ(hud->cntSensitivity, 5.0f);
    EXPECT_FALSE(engine::PlayerPrefs::hasUnsavedChanges());
    // Press and release feedback of the small buttons.
    EXPECT_EQ(Hud("btnPause") ? Object("popupSettings/btnsensitivityplus")->transform().localScale() : Vector3(0),
              Vector3(0.6f, 0.6f, 1));
}

TEST_F(SceneTest, ThePausePopupFreezesPhysicsWhileItsTweensRunAndContinueResumes) {
    Gameplay(0, 0);
    BindChosen();
    Press("controlsUI/btnAccelerate", 2);
    Seconds(1.5f);
    Release(2);
    const float speed = ForwardSpeed();
    // The van has to be moving when the popup opens; with a van at rest the unchanged position
    // below would prove nothing.
    ASSERT_GT(speed, 3.0f);
    Tap("controlsUI/btnPause");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Position and clock are read right after the tap, and both have to be unchanged 1.2 seconds
    // of frames later.
    const Vector3 at = vehicle->transform().position();
    const auto shown = hud->tsTotalTime;
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(hud->popupSettings->transform().localScale().y, 1.0f) << "the opening tween ignores the time scale";
    Seconds(1.0f);
    EXPECT_EQ(vehicle->transform().position(), at);
    EXPECT_EQ(hud->tsTotalTime, shown) << "the clock stops with the popup";
    // The HUD's own buttons are inert while the popup is up.
    Tap("controlsUI/btnCamera");
    // Still the first camera: a tap that got through would have switched to the second, as the
    // same tap does at the end of the test.
    EXPECT_TRUE(engine::Camera::main()->GetComponent<SmoothFollow>()->blnCam1);

    Tap("popupSettings/btnContinue");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(hud->popupSettings->transform().localScale().y, 0.0f);
    EXPECT_TRUE(hud->popupSettings->activeSelf()) << "closed by its height, still active";
    // The van was coasting when it was paused, so after half a second of running time both its
    // position and the clock must have moved on without a new press.
    Seconds(0.5f);
    EXPECT_NE(vehicle->transform().position(), at);
    EXPECT_GT(hud->tsTotalTime, shown);
    // The closed popup's buttons are not in the way: the camera button works again.
    Tap("controlsUI/btnCamera");
    EXPECT_TRUE(engine::Camera::main()->GetComponent<SmoothFollow>()->blnCam2);
}

TEST_F(SceneTest, TheSoundButtonTogglesTheVolumeTheSettingAndItsFace) {
    // Set before the scene starts, so that the sound is known to be on and the first tap is
    // certain to switch it off.
    engine::PlayerPrefs::SetInt("GameSound", 1);
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    engine::GameObject* sound = Object("popupSettings/btnSound");
    EXPECT_TRUE(hud->blnSound);
    EXPECT_TRUE(sound->transform().Find("on")->gameObject().activeSelf());
    Tap("popupSettings/btnSound");
    EXPECT_FALSE(hud->blnSound);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    // The face has two parts that must change together: the button's material, 0 for on and 1 for
    // off, and the child of which just one, "on" or "off", is active.
    EXPECT_EQ(SharedMaterialOf(&sound->transform()), hud->arrMats[1]);
    EXPECT_TRUE(sound->transform().Find("off")->gameObject().activeSelf());
    EXPECT_FALSE(sound->transform().Find("on")->gameObject().activeSelf());
    Tap("popupSettings/btnSound");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(SharedMaterialOf(&sound->transform()), hud->arrMats[0]);
    // The volume belongs to the listener as a whole, not to the scene. A failed EXPECT does not
    // stop the test, so this line is reached even then and the next test does not start muted.
    engine::AudioListener::SetVolume(1.0f);
}

// The order of the steps matters, since each tap moves on from the preset before it: from Auto to
// Low, Medium, High and back to Auto. The stored word, the caption and the renderer's quality are
// compared after every tap.
TEST_F(SceneTest, TheGraphicsSwitchStepsThroughThePresetsAndTheRendererFollows) {
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    engine::GameObject* button = Object("popupSettings/btnGraphics");
    ASSERT_NE(button, nullptr);
    auto* caption = button->GetComponentInChildren<engine::TextMesh>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Auto") << "a fresh save measures";
    // The last step stores "auto" yet expects the High quality: with no measured pick stored, auto
    // runs at High and its caption is the bare "Auto".
    const struct {
        const char* stored;
        const char* shown;
        courier::GraphicsPreset preset;
    } steps[] = {{"low", "Low", courier::GraphicsPreset::Low},
                 {"medium", "Medium", courier::GraphicsPreset::Medium},
                 {"high", "High", courier::GraphicsPreset::High},
                 {"auto", "Auto", courier::GraphicsPreset::High}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.stored);
        Tap("popupSettings/btnGraphics");
        EXPECT_EQ(engine::PlayerPrefs::GetString("GraphicsQuality"), step.stored);
        EXPECT_EQ(caption->text, step.shown);
        EXPECT_EQ(engine::Render::quality(), courier::GraphicsQuality::QualityOf(step.preset));
    }
    // Behind a closed popup it is inert like the others.
    Tap("popupSettings/btnContinue");
    // Time for the popup to fold to zero height, after which its buttons can no longer be hit.
    engine::FrameLoop::RunFrames(30);
    Tap("popupSettings/btnGraphics");
    // Had the tap been taken, the setting would have stepped on from "auto" to "low".
    EXPECT_EQ(engine::PlayerPrefs::GetString("GraphicsQuality"), "auto");
}

// Once auto has settled the switch says what it chose, also when the popup opens after the pick.
TEST_F(SceneTest, TheGraphicsSwitchShowsWhatAutoSettledOn) {
    // Only the pick is stored, not the choice of "auto" itself, which is what a save without a
    // GraphicsQuality setting uses.
    engine::PlayerPrefs::SetString("GraphicsAutoPreset", "low");
    courier::GraphicsQuality::Apply();  // as at start-up: the stored pick is read
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    auto* caption = Object("popupSettings/btnGraphics")->GetComponentInChildren<engine::TextMesh>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Auto: Low");
    EXPECT_EQ(engine::Render::quality(), courier::GraphicsQuality::QualityOf(courier::GraphicsPreset::Low));
}

TEST_F(SceneTest, ChangingTheModeFromThePopupReLaysTheHudAndReMeasuresTheWheel) {
    Gameplay(0, 0);
    Tap("controlsUI/btnPause");
    Tap("popupSettings/btnControl2");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControl"), 2);
    EXPECT_TRUE(Hud("btnSteering")->gameObject().activeSelf());
    EXPECT_FALSE(Hud("btnLeft")->gameObject().activeSelf());
    SteeringControl* wheel = hud->objStrControl.get();
    EXPECT_FALSE(wheel->wheelBeingHeld);
    // The rectangle is in pixels. The wheel was hidden in mode 0, so a width of real size shows
    // that it was measured after the switch made it visible.
    EXPECT_GT(wheel->wheelPosition.width, 100.0f) << "measured on screen";
    Tap("popupSettings/btnSide1");
    EXPECT_NEAR(Hud("btnSteering")->localPosition().x, Placed(2.5f), 1e-3f);
    // 640 is the middle of the 1280-pixel screen. The wheel moves from about -4.73 to 4.73 units,
    // so a centre left over from the left side would be below 640.
    EXPECT_GT(wheel->wheelCenter.x, 640.0f) << "re-measured on the right";
    EXPECT_EQ(Object("popupSettings/btnSide1")->transform().localScale(), Vector3(2, 1.17f, 1));
}

TEST_F(SceneTest, TheClockWaitsForTheAcceleratorAndShowsMinutesAndSeconds) {
    Gameplay(0, 0);
    // Two seconds without a touch must add nothing to the clock.
    Seconds(2.0f);
    EXPECT_EQ(hud->dispTime->text, "00:00");
    EXPECT_EQ(hud->dispLevel->text, "1");
    Press("controlsUI/btnAccelerate", 2);
    Seconds(0.5f);
    Release(2);
    Seconds(3.0f);  // coasting: the clock runs on
    EXPECT_EQ(hud->dispTime->text, "00:03");
    // Half a second with the pedal down and three seconds of coasting make 3500 ms. The 40 ms
    // allow for the frames around the press; the two idle seconds at the start would break the
    // limit by far.
    EXPECT_NEAR(static_cast<double>(hud->tsTotalTime.count()), 3500.0, 40.0);

    // Parts of a second are cut off, not rounded, so 999 ms is still 00:00. 187000 ms is 3 x 60 +
    // 7 seconds, hence 03:07. Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds,
    // shown as 02:05.
    const struct { long long ms; const char* text; } spans[] = {
        {0, "00:00"}, {999, "00:00"}, {187000, "03:07"}, {3599999, "59:59"}, {3600000, "00:00"}, {3725000, "02:05"},
    };
    for (const auto& s : spans) {
        // Five characters and the closing zero fit with two to spare.
        char text[8];
        controls::FormatTime(std::chrono::milliseconds(s.ms), text);
        EXPECT_STREQ(text, s.text) << s.ms;
    }
}

namespace {

// Sees what a button's release handlers left, before the scene load they asked for takes place.
struct AfterRelease {
    // Both flags are copies taken at the moment of the release, since the panel and the level they
    // come from are gone once the load has replaced the scene.
    bool loadingShown = false, isLoading = false;
    int releases = 0;
    // Not owned. It has to point at the level of the scene the watched button belongs to, so it is
    // set anew after each load.
    courier::gameplay* level = nullptr;
    void OnUp(courier::ObserverTouch&) {
        ++releases;
        loadingShown = level->popupLoading->activeSelf();
        isLoading = level->isLoading;
    }
};

// The path must name an existing object with an ObserverCollider. The watcher is added once the
// scene is up, behind the button's own handlers, and relies on being called after them. Only its
// address is kept, so it must live as long as the button can be released.
void Watch(const std::string& path, AfterRelease& watch) {
    auto* target = engine::GameObject::Find(path)->GetComponent<courier::ObserverCollider>();
    target->TouchUp.Add(courier::ObserverColliderTouchEventHandler::Bind<&AfterRelease::OnUp>(&watch));
}

}  // namespace

TEST_F(SceneTest, ResetReloadsWithoutTheLoadingPanelAndRestartShowsIt) {
    Gameplay(0, 0);
    // Loads are counted from here, because starting the scene has already added to the counter.
    const int loads = engine::SceneManager::loadCount();
    AfterRelease reset{false, false, 0, level};
    Watch("controlsUI/btnReset", reset);
    Tap("controlsUI/btnReset");
    EXPECT_EQ(reset.releases, 1);
    EXPECT_FALSE(reset.loadingShown);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1);

    // The reset replaced the scene, so the fixture's pointers have to be fetched again before the
    // popup, the HUD or the level is used.
    Bind();
    Frames(2);
    Tap("controlsUI/btnPause");
    AfterRelease restart{false, false, 0, level};
    Watch("popupSettings/btnRestart", restart);
    Tap("popupSettings/btnRestart");
    EXPECT_TRUE(restart.loadingShown);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 2);
}

TEST_F(SceneTest, AResultButtonStartsOneLoadAndLaterReleasesAreIgnored) {
    Gameplay(0, 0);
    level->showLevelFailed();
    // Gives the result popup time to open, so that both buttons are in place under the two
    // fingers.
    Seconds(0.5f);
    const int loads = engine::SceneManager::loadCount();
    AfterRelease home{false, false, 0, level};
    Watch("popupLevelFailed/btnLFHome", home);
    // Two fingers on two buttons, lifted in the same frame: the first release loads, the second is ignored.
    Press("popupLevelFailed/btnLFReset", 3);
    Press("popupLevelFailed/btnLFHome", 4);
    // Both releases are fed together and therefore handled in one frame, before the load asked for
    // by the first can take the buttons away. Finger 3, on the reset button, comes first.
    FeedNow([] {
        engine::Input::FeedTouchUp(3);
        engine::Input::FeedTouchUp(4);
    });
    Frames(1);
    // The release does reach the home button. What stops the second load is the isLoading flag,
    // which is already set by then.
    EXPECT_EQ(home.releases, 1);
    EXPECT_TRUE(home.isLoading) << "set by the reset's release";
    EXPECT_TRUE(home.loadingShown);
    EXPECT_EQ(engine::SceneManager::loadCount(), loads + 1) << "one load, the reset's";
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "gameplay");
    EXPECT_EQ(LogCount("mainmenu"), 0) << "home was not acted on";
}

// Each case stores one bad value in an otherwise empty save, starts the scene and checks three
// things: one log line, the settings the HUD ended up with, and a popup that can still change the
// mode.
TEST_F(SceneTest, StoredSettingsOfTheWrongKindOrOutOfRangeKeepTheHudWorkingWithOneLineEach) {
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* logged;
        int mode, side;
        // Values of the wrong kind are not converted: the string "1" gives mode 2 and the integer
        // 3 gives 2.5, the defaults. A finite number off the steps is moved onto the bar instead,
        // 9.0 to the top at 5.0 and 1.2 to 1.0.
        float bar;
    } cases[] = {
        {"mode out of range", [] { engine::PlayerPrefs::SetInt("GameControl", 7); }, "\"GameControl\" 7 is not 0, 1 or 2", 2, 0, 2.5f},
        {"mode as a string", [] { engine::PlayerPrefs::SetString("GameControl", "1"); }, "\"GameControl\" is a string", 2, 0, 2.5f},
        {"side out of range", [] { engine::PlayerPrefs::SetInt("GameControlSide", -1); }, "\"GameControlSide\" -1 is not 0 or 1", 2, 0, 2.5f},
        {"side as a float", [] { engine::PlayerPrefs::SetFloat("GameControlSide", 1.0f); }, "\"GameControlSide\" is a float", 2, 0, 2.5f},
        {"sensitivity as an int", [] { engine::PlayerPrefs::SetInt("SteeringSensitivity", 3); }, "\"SteeringSensitivity\" is a int", 2, 0, 2.5f},
        {"sensitivity beyond the bar", [] { engine::PlayerPrefs::SetFloat("SteeringSensitivity", 9.0f); }, "is not a step of the bar", 2, 0, 5.0f},
        {"sensitivity between steps", [] { engine::PlayerPrefs::SetFloat("SteeringSensitivity", 1.2f); }, "is not a step of the bar", 2, 0, 1.0f},
        {"sensitivity infinite", [] { engine::PlayerPrefs::SetFloat("SteeringSensitivity", std::numeric_limits<float>::infinity()); }, "holds no finite value", 2, 0, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The save and the log history are both emptied before the bad value is stored. Otherwise
        // settings written by the case before would remain, and its log lines could be counted
        // here.
        engine::PlayerPrefs::DeleteAll();
        engine::Log::ClearHistory();
        c.store();
        Gameplay(-1, -1);
        EXPECT_EQ(LogCount(c.logged), 1);
        // Read from the settings and not from the HUD, so a bad mode must also have been replaced
        // in the store.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControl"), c.mode);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("GameControlSide"), c.side);
        EXPECT_FLOAT_EQ(hud->cntSensitivity, c.bar);
        EXPECT_TRUE(Hud("btnSteering")->gameObject().activeSelf());
        // The HUD still works: the popup opens and lays out again.
        Tap("controlsUI/btnPause");
        Tap("popupSettings/btnControl0");
        EXPECT_TRUE(Hud("btnLeft")->gameObject().activeSelf());
        // Changing the mode lays the HUD out again, which must not repeat the message.
        EXPECT_EQ(LogCount(c.logged), 1) << "said once";
    }
}

TEST_F(SceneTest, AResizeReplacesTheButtonsForTheNewShape) {
    Gameplay(0, 0);
    const float pause = Hud("btnPause")->localPosition().x;
    engine::Screen::SetResolution(1560, 720);  // 19.5:9
    Frames(2);
    // The sum from Placed with the new width: w is 21.67, so the shift grows from 2.23 to 4.17 and
    // the pause button moves from 8.23 to 10.17.
    const float w = 10.0f * 1560.0f / 720.0f, b = 13.32068f;
    EXPECT_NEAR(Hud("btnAccelerate")->localPosition().x, 3.3f + (w - b) / 2.0f, 1e-3f);
    EXPECT_NEAR(Hud("btnPause")->localPosition().x, 6.0f + (w - b) / 2.0f, 1e-3f);
    EXPECT_GT(Hud("btnPause")->localPosition().x, pause);
    // Still a finger's target where it is drawn.
    Tap("controlsUI/btnPause");
    EXPECT_TRUE(hud->popupSettings->activeSelf());
    // The resolution outlives the scene, and Placed counts on 1280x720 in the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(SceneTest, TheGhostSwitchIsStoredAndTheCentreButtonIsOfferedInTiltModeAndTakesTheReading) {
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    engine::GameObject* ghost = Object("popupSettings/btnGhost");
    ASSERT_NE(ghost, nullptr);
    // The button is inactive in wheel mode, so it is reached through its parent's transform.
    engine::GameObject* centre = &Object("popupSettings")->transform().Find("btnCentre")->gameObject();
    EXPECT_EQ(SharedMaterialOf(&ghost->transform()), hud->arrMats[0]) << "ghosts are shown until switched off";
    EXPECT_FALSE(centre->activeSelf()) << "the wheel steers: nothing to centre";
    const auto word = [ghost] { return ghost->transform().Find("caption")->gameObject().GetComponent<engine::TextMesh>()->text; };
    EXPECT_EQ(word(), "On");
    Tap("popupSettings/btnGhost");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("option/ghosts", -1), 0);
    EXPECT_EQ(SharedMaterialOf(&ghost->transform()), hud->arrMats[1]);
    EXPECT_EQ(word(), "Off");
    Tap("popupSettings/btnGhost");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("option/ghosts", -1), 1);

    Tap("popupSettings/btnControl1");
    ASSERT_TRUE(centre->activeSelf());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("option/tiltNeutral/x")) << "nothing stored before a player centres";
    // A unit vector for a device tilted by 30 degrees: sin 30 is 0.5 and cos 30 is 0.866025. The x
    // part is 0.
    FeedNow([] { engine::Input::FeedAcceleration(engine::Vector3(0, -0.5f, -0.866025f)); });
    Tap("popupSettings/btnCentre");
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("option/tiltNeutral/y"), -0.5f, 1e-5f);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("option/tiltNeutral/z"), -0.866025f, 1e-5f);
    // With 9.0 as the default, a result of 0 can only come from a stored key.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("option/tiltNeutral/x", 9.0f), 0.0f);
    Tap("popupSettings/btnControl2");
    EXPECT_FALSE(centre->activeSelf());
}

// The set of buttons depends on the mode, btnCentre being offered in mode 1 and not in mode 2, so
// the shown buttons are collected anew after each switch and every pair is compared once.
TEST_F(SceneTest, ThePausePopupsButtonsKeepClearOfOneAnotherInEverySteeringMode) {
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    engine::Transform* popup = &Object("popupSettings")->transform();
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        Tap("popupSettings/btnControl" + std::to_string(mode));
        std::vector<std::pair<std::string, engine::Bounds>> shown;
        for (engine::Transform* child : popup->children()) {
            engine::GameObject& b = child->gameObject();
            // Buttons are told by a name that begins with "btn"; those hidden in this mode take up
            // no room and are skipped.
            if (b.name().rfind("btn", 0) != 0 || !b.activeInHierarchy()) continue;
            if (auto* r = b.GetComponent<engine::MeshRenderer>()) shown.emplace_back(b.name(), r->bounds());
        }
        // Keeps the test from passing on an empty or nearly empty list, for which the loops below
        // would have little to compare.
        ASSERT_GT(shown.size(), 10u);
        const float gap = 0.05f;  // world units: a sliver of popup between any two
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const engine::Bounds &a = shown[i].second, &b = shown[j].second;
                // Two boxes are apart when they are clear of each other along at least one axis.
                // With a right edge at 1.00 and a left edge at 1.04 the x axis does not count, as
                // 1.05 is past 1.04, and y has to separate them.
                const bool apart = a.max().x + gap <= b.min().x || b.max().x + gap <= a.min().x ||
                                   a.max().y + gap <= b.min().y || b.max().y + gap <= a.min().y;
                EXPECT_TRUE(apart) << shown[i].first << " and " << shown[j].first;
            }
    }
}

// The strip is checked first with the van at its start and a ghost a quarter of the way along,
// then with the van set down at chosen distances in stopped time, and last with the ghost gone.
TEST_F(SceneTest, TheProgressStripMeasuresTheWayAlongTheCentreLineAtStartMiddleAndFinish) {
    menu::selectedLevel = 2;  // bends: the centre line is not the straight line between its ends
    engine::PlayerPrefs::SetInt("GameControl", 2);
    engine::SceneManager::LoadSceneNow("gameplay");
    BindChosen();
    const auto course = engine::FindObjectOfType<courier::CourseInfo>()->geometry;
    const float start = course->layout().vehicleStart.distance, finish = course->layout().finishLine.distance;
    const float middle = 0.5f * (start + finish);
    // A bare object with this name is enough for the strip to follow; no vehicle or recording is
    // needed.
    engine::GameObject* ghost = engine::GameObject::Create("Ghost");
    ghost->transform().SetPosition(course->SurfacePoint(start + 0.25f * (finish - start), 2.0f));
    Frames(1);
    auto* strip = Object("controlsUI/progressStrip")->GetComponent<courier::ProgressStrip>();
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->fraction(), 0.0f, 0.01f);
    EXPECT_NEAR(strip->remaining(), finish - start, 1.0f);
    EXPECT_NEAR(strip->ghostFraction(), 0.25f, 0.01f);
    EXPECT_TRUE(Object("controlsUI/progressStrip/ghostMarker") != nullptr) << "the ghost's place is marked";

    engine::Time::SetTimeScale(0.0f);  // the vehicle stays where it is put
    // Beyond the finish the fraction stays at 1 and the remaining way at 0. The return to the
    // start comes last, to show that the strip follows the van's place and does not hold on to the
    // furthest point reached.
    struct Case {
        float at, fraction;
    } cases[] = {{middle, 0.5f}, {finish, 1.0f}, {finish + 20.0f, 1.0f}, {start, 0.0f}};
    for (const Case& c : cases) {
        vehicle->transform().SetPosition(course->SurfacePoint(c.at, -1.5f, 1.0f));
        Frames(1);
        EXPECT_NEAR(strip->fraction(), c.fraction, 0.01f) << c.at;
        EXPECT_NEAR(strip->remaining(), std::max(finish - c.at, 0.0f), 1.0f) << c.at;
        const float x = strip->marker->localPosition().x;
        // The strip's x runs from its middle: a fraction of 0 puts the marker at minus half the
        // width, 0.5 at 0 and 1 at plus half the width.
        EXPECT_NEAR(x, strip->width * (c.fraction - 0.5f), 0.07f) << "the marker rides at the fill's end";
        EXPECT_NEAR(strip->fill->localScale().x, c.fraction, 0.01f);
    }
    engine::Destroy(ghost);
    // Lets the destruction take effect and the strip take notice; -1 is its value for no ghost,
    // distinct from 0, a ghost at the start.
    Frames(2);
    EXPECT_EQ(strip->ghostFraction(), -1.0f) << "no ghost, no mark";
    EXPECT_EQ(Object("controlsUI/progressStrip/ghostMarker"), nullptr);
}

// A record that falls is told once, by the ribbon, which lands with room between the title and the
// scores; the record line under the time then gives the times only. A first clear shows no ribbon.
TEST_F(SceneTest, TheClearedPopupSaysNewBestOnceWithRoomAroundTheRibbon) {
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten ? "a record falls" : "a first clear");
        // Emptied in both rounds, so the record stored in the first is not there to be beaten in
        // the second.
        engine::PlayerPrefs::DeleteAll();
        menu::selectedType = 1;
        if (beaten) {
            // 99000 ms is 1 minute 39 seconds, which the popup's line has to give back as "was
            // 01:39.00". The key's type1 matches the selectedType set above.
            engine::PlayerPrefs::SetInt("record/type1/zone0/level0/time", 99000);
            engine::PlayerPrefs::SetInt("record/type1/zone0/level0/tier", 4);
        }
        engine::PlayerPrefs::SetInt("selectedcar", 0);
        Gameplay(0, 0);
        level->showLevelCleared();  // the clock never ran: 00:00.00 beats any record
        Frames(240);                // the count, the stamp and the ribbon have landed
        engine::GameObject* popup = level->popupLevelCleared.get();
        std::vector<engine::TextMesh*> texts;
        popup->GetComponentsInChildren<engine::TextMesh>(texts);
        // Occurrences are counted over all the popup's texts, several within one text included, so
        // the phrase in both the ribbon and the record line would make 2 and fail.
        int said = 0;
        for (const engine::TextMesh* t : texts)
            for (std::size_t at = t->text.find("New best!"); at != std::string::npos; at = t->text.find("New best!", at + 1)) ++said;
        EXPECT_EQ(said, beaten ? 1 : 0);
        EXPECT_EQ(level->tmBest->text, beaten ? "Best 00:00.00  (was 01:39.00)" : "Best 00:00.00");
        engine::GameObject* ribbon = level->newBest.get();
        ASSERT_NE(ribbon, nullptr);
        EXPECT_EQ(ribbon->activeInHierarchy(), beaten);
        // Without a ribbon on show there is nothing to measure.
        if (!beaten) continue;
        engine::Rect r, title, score, total;
        ASSERT_TRUE(CoveredStrip::ScreenRect(*ribbon, r));
        ASSERT_TRUE(CoveredStrip::ScreenRect(popup->transform().Find("title")->gameObject(), title));
        ASSERT_TRUE(CoveredStrip::ScreenRect(level->tmScore->gameObject(), score));
        ASSERT_TRUE(CoveredStrip::ScreenRect(level->tmTotalScore->gameObject(), total));
        constexpr float kRoom = 16.0f;  // pixels of a 720-pixel screen on each side of the ribbon
        // Screen y grows upwards here: the title lies above the ribbon and the scores below it. A
        // title starting at 500 over a ribbon ending at 480 leaves 20 pixels, enough for 16.
        EXPECT_GE(title.yMin() - r.yMax(), kRoom);
        // The higher of the two score texts decides the room below.
        EXPECT_GE(r.yMin() - std::max(score.yMax(), total.yMax()), kRoom);
    }
}

// The pause popup's captions are one size, none crowds a button, and no button crowds the panel's
// frame, in every steering mode.
TEST_F(SceneTest, ThePausePopupsCaptionsAreOneSizeAndNothingCrowdsTheFrameOrAButton) {
    Gameplay(2, 0);
    Tap("controlsUI/btnPause");
    engine::Transform* popup = &Object("popupSettings")->transform();
    const float ppu = 720.0f / 10.0f;  // pixels per world unit
    const auto apart = [](const engine::Bounds& a, const engine::Bounds& b, float gap) {
        return a.max().x + gap <= b.min().x || b.max().x + gap <= a.min().x || a.max().y + gap <= b.min().y ||
               b.max().y + gap <= a.min().y;
    };
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        Tap("popupSettings/btnControl" + std::to_string(mode));
        Frames(20);  // open in full
        const engine::Bounds panel = popup->Find("panel")->gameObject().GetComponent<engine::MeshRenderer>()->bounds();
        std::vector<std::pair<std::string, engine::Bounds>> buttons, captions;
        // Negative means that no caption has been seen yet. The first one sets the size that the
        // others are held to, so no fixed size is written into the test.
        float em = -1.0f;
        for (engine::Transform* child : popup->children()) {
            engine::GameObject& go = child->gameObject();
            if (!go.activeInHierarchy()) continue;
            // The popup's direct children fall into two groups, buttons by their name and captions
            // by their TextMesh. The title is left out, as it may have a size of its own.
            if (go.name().rfind("btn", 0) == 0) {
                if (auto* r = go.GetComponent<engine::MeshRenderer>()) buttons.emplace_back(go.name(), r->bounds());
            } else if (auto* t = go.GetComponent<engine::TextMesh>(); t && go.name() != "title") {
                captions.emplace_back(go.name(), t->bounds());
                if (em < 0.0f) em = t->characterSize;
                EXPECT_FLOAT_EQ(t->characterSize, em) << go.name() << " is not the size of the other captions";
            }
        }
        // Guards against a renamed or missing caption leaving the checks below with nothing to
        // test.
        ASSERT_GE(captions.size(), 6u);
        // The frame and the shadow take about 20 pixels of the panel's picture at its edges.
        const float frame = 32.0f / ppu;
        for (const auto& [name, b] : buttons) {
            EXPECT_GE(b.min().x - panel.min().x, frame) << name;
            EXPECT_GE(panel.max().x - b.max().x, frame) << name;
            EXPECT_GE(b.min().y - panel.min().y, frame) << name;
            EXPECT_GE(panel.max().y - b.max().y, frame) << name;
            // Captions have to keep 10 pixels, about 0.14 units, from every button along at least
            // one axis.
            for (const auto& [caption, c] : captions) EXPECT_TRUE(apart(b, c, 10.0f / ppu)) << name << " and " << caption;
        }
    }
}
