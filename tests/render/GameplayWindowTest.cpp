// The driving screen under the GL back end: the HUD's art is drawn over the course in every control
// mode, the pause popup over the HUD, and a popup's panel drawn as a nine-slice as it is drawn whole.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/automation/ObjectCommands.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/SharedState.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/WindowFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;
using courier::test::RenderOneFrame;

namespace {

// Runs the game's own scenes in a real window with the GL back end. SetUp starts the engine's
// parts and clears preferences and shared state, so no test sees the settings of the one before;
// TearDown takes it all down again.
class GameplayWindowTest : public courier::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        // Without vsync the frames run below need not wait for the display's refresh.
        o.vsync = false;
        // The window comes before Render::Install because GL calls need the context that belongs
        // to it. When an ASSERT fails in SetUp, gtest skips the test body and still runs TearDown.
        ASSERT_TRUE(Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
        Input::Install();
        Physics::Install();
        Tween::Install();
        PlayerPrefs::Close();  // an empty store in memory
        courier::ResetSharedState();
        // LoadSceneNow("gameplay") looks the scene up by name, so the scenes have to be registered
        // before a test asks for one.
        courier::RegisterScenes();
    }
    void TearDown() override {
        // The scene goes first, while the physics, tweens and input its objects may use are still
        // up. The window, opened before the GL back end, is closed last.
        SceneManager::Reset();
        Tween::Shutdown();
        Physics::Shutdown();
        Input::Shutdown();
        PlayerPrefs::Close();
        courier::ResetSharedState();
        RenderFixture::TearDown();
        Window::Close();
    }

    // The colour at the middle of an object's on-screen rectangle.
    static Color At(const Image& img, const std::string& path) {
        Rect r;
        std::string why;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning Color cannot do.
        EXPECT_TRUE(ObjectCommands::ScreenRect(path, r, why)) << why;
        const Vector2 c = r.center();
        // Screen y counts up from the bottom and image rows count down from the top, hence the
        // flip: in an image 720 high, y = 100 is row 619. The samples taken by hand in the tests
        // do the same.
        return img.ColorAt(static_cast<int>(c.x), img.height - 1 - static_cast<int>(c.y));
    }
    static void Keep(const Image& img, const std::string& name) {
        // Images are written only when COURIER_RENDER_SHOTS names a folder; an ordinary run leaves
        // no files.
        if (const char* dir = std::getenv("COURIER_RENDER_SHOTS")) WritePng(std::string(dir) + "/" + name, img);
    }
};

// Compares red, green and blue one by one and ignores alpha. The default tolerance of 0.12 is
// about 30 of 255 levels per channel, room for shading and smoothed edges but not for another of
// the colours below.
bool Near(const Color& a, const Color& b, float tolerance = 0.12f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

// Written as hex bytes over 255 to give the 0..1 floats that ColorAt returns: 0x2f is 47, so 47 /
// 255 is about 0.18.
const Color kGreen(0x2f / 255.0f, 0xbf / 255.0f, 0x71 / 255.0f, 1), kRed(0xe5 / 255.0f, 0x48 / 255.0f, 0x4d / 255.0f, 1);
const Color kBlue(0x3d / 255.0f, 0x7b / 255.0f, 0xe0 / 255.0f, 1), kInk(0x28 / 255.0f, 0x33 / 255.0f, 0x54 / 255.0f, 1);

}  // namespace

TEST_F(GameplayWindowTest, TheHudIsDrawnOverTheCourseInEveryControlMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Stored before the scene is loaded, so that the scene starts in this control mode.
        PlayerPrefs::SetInt("GameControl", mode);
        ASSERT_TRUE(SceneManager::LoadSceneNow("gameplay"));
        FrameLoop::RunFrames(20);
        // Stops scaled time, so the course should stand still between this picture and the one
        // taken later without the HUD.
        Time::SetTimeScale(0);
        const Image img = RenderOneFrame();
        Keep(img, "gameplay-mode" + std::to_string(mode) + ".png");
        // The pedals' faces: a spot beside the symbol, on the plate's own colour.
        Rect acc;
        std::string why;
        ASSERT_TRUE(ObjectCommands::ScreenRect("controlsUI/btnAccelerate", acc, why));
        const Color plate = img.ColorAt(static_cast<int>(acc.x + acc.width * 0.2f), img.height - 1 - static_cast<int>(acc.y + acc.height * 0.5f));
        EXPECT_TRUE(Near(plate, kGreen)) << plate.r << " " << plate.g << " " << plate.b;
        Rect pause;
        ASSERT_TRUE(ObjectCommands::ScreenRect("controlsUI/btnPause", pause, why));
        // The pause sign is two bars with a gap. 11% of the width left of the centre falls on the
        // left bar, while the centre itself falls in the gap and shows the button's face.
        const Color bar = img.ColorAt(static_cast<int>(pause.center().x - pause.width * 0.11f), img.height - 1 - static_cast<int>(pause.center().y));
        EXPECT_TRUE(Near(bar, Color(1, 1, 1, 1), 0.15f)) << "the pause bars";
        EXPECT_TRUE(Near(At(img, "controlsUI/btnPause"), kInk, 0.1f)) << "between them, the button's face";
        // The left button is looked at in mode 0 alone, and the wheel in mode 2 alone. Mode 1 gets
        // only the checks shared by the three.
        if (mode == 0) {
            Rect left;
            ASSERT_TRUE(ObjectCommands::ScreenRect("controlsUI/btnLeft", left, why));
            const Color c = img.ColorAt(static_cast<int>(left.x + left.width * 0.2f), img.height - 1 - static_cast<int>(left.center().y));
            EXPECT_TRUE(Near(c, kBlue)) << c.r << " " << c.g << " " << c.b;
        }
        if (mode == 2) {
            // The wheel's orange hub.
            const Color hub = At(img, "controlsUI/btnSteering");
            // Plenty of red with little blue is enough to tell the orange; green is left open.
            EXPECT_GT(hub.r, 0.9f);
            EXPECT_LT(hub.b, 0.3f);
        }
        // Without the HUD camera the same spots show the course.
        Camera* hudCam = GameObject::Find("HUD/HUD Camera")->GetComponent<Camera>();
        // The counter-check: if the spot stayed green with this camera off, the test above would
        // have been seeing the course and not the pedal.
        hudCam->SetEnabled(false);
        const Image bare = RenderOneFrame();
        const Color under = bare.ColorAt(static_cast<int>(acc.x + acc.width * 0.2f), img.height - 1 - static_cast<int>(acc.y + acc.height * 0.5f));
        // The tolerance is narrower than above because the course may be greenish here too; only a
        // colour practically equal to the pedal's counts as a failure.
        EXPECT_FALSE(Near(under, kGreen, 0.05f));
        hudCam->SetEnabled(true);
        // Put back before the next turn of the loop, whose twenty frames are meant to run at
        // normal speed.
        Time::SetTimeScale(1);
    }
}

TEST_F(GameplayWindowTest, ThePausePopupIsDrawnOverTheHud) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("gameplay"));
    // A few frames first, so the HUD is in place before the button's rectangle is read for the
    // tap.
    FrameLoop::RunFrames(5);
    Rect r;
    std::string why;
    ASSERT_TRUE(ObjectCommands::ScreenRect("controlsUI/btnPause", r, why));
    // The finger lands and lifts as a device's would: after the frame's input is read.
    int frame = 0;
    const Vector2 at = r.center();
    // The hook counts its own calls: the finger goes down at the first, lifts at the second, and
    // later calls only count on. The position is copied, but frame is held by reference and must
    // outlive every call.
    FrameLoop::AddHook(FramePhase::PollInput, [&frame, at] {
        if (frame == 0) Input::FeedTouchDown(5, at);
        if (frame == 1) Input::FeedTouchUp(5);
        ++frame;
    }, 100);
    // Two frames make the tap; the rest give the popup time to open and settle.
    FrameLoop::RunFrames(20);
    const Image img = RenderOneFrame();
    Keep(img, "gameplay-paused.png");
    // The panel's cream between the columns, the continue button's green, the bar's lit segments.
    const Color panel = img.ColorAt(Screen::width() / 2, img.height - 1 - static_cast<int>(Screen::height() * 0.18f));
    EXPECT_TRUE(Near(panel, Color(1.0f, 0.97f, 0.93f, 1), 0.06f)) << panel.r << " " << panel.g << " " << panel.b;
    Rect cont;
    ASSERT_TRUE(ObjectCommands::ScreenRect("popupSettings/btnContinue", cont, why));
    // 8% in from the right edge, on the button's plate and clear of what is drawn in its middle.
    const Color green = img.ColorAt(static_cast<int>(cont.xMax() - cont.width * 0.08f), img.height - 1 - static_cast<int>(cont.center().y));
    EXPECT_TRUE(Near(green, kGreen)) << green.r << " " << green.g << " " << green.b;
    const Color lit = At(img, "popupSettings/sensitivityBar/segment1");
    EXPECT_GT(lit.g, 0.8f);
    EXPECT_LT(lit.r, 0.2f);
    // Segment 9 is the counterpart to segment 1: a bar drawn lit from end to end, or not at all,
    // fails one of the two.
    const Color unlit = At(img, "popupSettings/sensitivityBar/segment9");
    EXPECT_GT(unlit.r, 0.9f);
}

TEST_F(GameplayWindowTest, APopupsPanelDrawnAsANineSliceLooksAsDrawnWhole) {
    using courier::UiKit;
    // No scene is loaded here, so the test brings its own camera. The colour given to it is far
    // from the panel's cream.
    UiKit::Camera("uiCamera", nullptr, Vector3(0, 0, -10), 10, Color(0.2f, 0.3f, 0.4f, 1));
    const struct {
        const char* art;
        // mesh is the panel's size before scaling and onScreen the scale its holder gives it: 14.5
        // high at 0.55 shows as about 8 units.
        Vector2 mesh, onScreen;
    } cases[] = {
        {"panel_pause", Vector2(12.6f, 8.4f), Vector2(1, 1)},       // the pause popup's
        {"panel_result", Vector2(12.6f, 14.5f), Vector2(1, 0.55f)},  // a result popup's, squeezed as it shows
        {"panel_pause", Vector2(5.3f, 3.1f), Vector2(1, 1)},
        {"panel_result", Vector2(9.1f, 9.7f), Vector2(1, 0.6f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.art) + " " + std::to_string(c.mesh.x) + "x" + std::to_string(c.mesh.y));
        Image shots[2];
        // Turn 0 draws the art whole and turn 1 as a nine-slice, with the same place, size and
        // scale, so whatever differs between the two shots comes from the slicing.
        for (int nine = 0; nine < 2; ++nine) {
            GameObject* holder = GameObject::Create("holder");
            holder->transform().SetLocalScale(Vector3(c.onScreen.x, c.onScreen.y, 1));
            if (nine)
                UiKit::Panel("panel", &holder->transform(), Vector3(0.13f, -0.2f, 0), c.mesh, Vector3(1, 1, 1), c.art, c.onScreen);
            else
                UiKit::Picture("panel", &holder->transform(), Vector3(0.13f, -0.2f, 0), c.mesh, Vector3(1, 1, 1), c.art, c.onScreen);
            shots[nine] = RenderOneFrame();
            engine::Destroy(holder);
            // A frame runs after the destroy, so the first panel is out of the way before the
            // second is drawn.
            FrameLoop::RunFrames(1);
        }
        int worst = 0;
        long differing = 0;
        for (int y = 0; y < shots[0].height; ++y)
            for (int x = 0; x < shots[0].width; ++x) {
                const Color a = shots[0].ColorAt(x, y), b = shots[1].ColorAt(x, y);
                // The largest of the three channel differences, in steps of 1/255 and rounded:
                // 0.50 against 0.51 is 2.55, so 3.
                const int d = static_cast<int>(std::lround(255.0f * std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g),
                                                                               std::fabs(a.b - b.b)})));
                worst = std::max(worst, d);
                // Counts pixels off by more than one level. The number only goes into the failure
                // message; the verdict rests on worst.
                differing += d > 1 ? 1 : 0;
            }
        // Up to three levels are allowed, since the two meshes sample the art at slightly
        // different points.
        EXPECT_LE(worst, 3) << differing << " pixels more than one level apart";
        // The panel is there at all: its cream in the middle.
        EXPECT_TRUE(Near(shots[1].ColorAt(shots[1].width / 2, shots[1].height / 2), Color(1.0f, 0.97f, 0.93f, 1), 0.06f));
        // The width times ten keeps the names apart when the same art comes twice: panel_pause
        // gives 126 and 53.
        Keep(shots[1], std::string("nine-slice-") + c.art + "-" + std::to_string(static_cast<int>(c.mesh.x * 10)) + ".png");
    }
}
