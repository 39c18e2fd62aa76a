// SDL events, pushed onto SDL's own queue, as Input sees them: mouse as finger 0, finger ids, keys,
// gamepads, focus and window events. SDL runs on its dummy video driver: no display is needed.
#include "DeviceFixture.h"

#include "engine/core/Component.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/sdl/SdlInput.h"
#include "engine/device/sdl/SdlSyntheticEvents.h"

#include <cstdlib>
#include <vector>

using engine::Input;
using engine::KeyCode;
using engine::SdlInput;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using Ev = engine::SdlSyntheticEvents;

namespace {

// Checks how raw SDL events become the state that Input, SdlInput and Application report. A test
// pushes synthetic events onto SDL's queue, runs a frame so that they are taken in, then reads the
// result; an event pushed after the last frame is not seen until the next one runs. That state is
// static and outlives a test, so the fixture clears it before each test and lets go of held input
// after it. The pause tests add a component that records each pause callback, and the two
// accelerometer tests at the end call pure conversions without the fixture.
class PauseProbe : public engine::Component {
public:
    explicit PauseProbe(std::vector<bool>* seen) : seen_(seen) {}
    void OnApplicationPause(bool paused) override { seen_->push_back(paused); }

private:
    // Not owned. It points at a local of the test body, which is gone by the time TearDown runs,
    // so the probe must be destroyed before another pause or resume is delivered.
    std::vector<bool>* seen_;
};

class SdlInputTest : public DeviceTest {
protected:
    // Runs before the first Install(), because SDL reads the driver variable when its video part
    // starts. SdlKeys is a suite of its own, so SDL is shut down and started again between the two
    // suites.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("COURIER_IGNORE_FOCUS");  // these tests are about focus
    }
    static void TearDownTestSuite() { SdlInput::Shutdown(); }
    // Install() is called for every test but Shutdown() once per suite, so a repeated Install()
    // has to succeed too.
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_TRUE(SdlInput::Install());
        Input::Install();
        Frame();  // drain whatever SDL queued at start
        // Comes after the frame, to wipe whatever the drained events did to Input.
        Input::Reset();
    }
    void TearDown() override {
        // Leave no finger, key or pause behind for the next test: a focus loss drops them all.
        engine::SceneManager::Reset();  // probes point into the test's locals
        // Gets a frame of its own, so that the release of held input is handled before focus comes
        // back.
        Ev::Window(Ev::WindowKind::FocusLost);
        Frame();
        // Both events are needed: a window that is still minimised stays paused even with focus,
        // so a test that stopped halfway would otherwise pass its pause on.
        Ev::Window(Ev::WindowKind::FocusGained);
        Ev::Window(Ev::WindowKind::Restored);
        Frame();
        DeviceTest::TearDown();
    }
    void Frame() { engine::FrameLoop::RunFrame(1.0f / 60.0f); }
};

}  // namespace

// Follows one press through its life: Began, Moved, Ended, then gone a frame later. SDL counts y
// down from the top while Input counts up from the bottom of a screen 720 high, so y 20 reads as
// 720 - 20 = 700 and y 60 as 660.
TEST_F(SdlInputTest, LeftMouseButtonIsFingerZeroAndAMouse) {
    ASSERT_TRUE(Ev::MouseButton(0, true, 100, 20));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 700));  // origin bottom left
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 700, 0));

    Ev::MouseMotion(150, 60);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(150, 660));

    Ev::MouseButton(0, false, 150, 60);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Press and release arrive in the same frame, yet the touch must report Began first and Ended a
// frame later. Handling both at once would hide the tap from code that polls once a frame.
TEST_F(SdlInputTest, AClickWithinOneFrameStillLandsBeforeItLifts) {
    Ev::MouseButton(0, true, 10, 10);
    Ev::MouseButton(0, false, 10, 10);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Buttons 1 and 2 must not create touches, or a right or middle click would act as a tap.
TEST_F(SdlInputTest, OtherButtonsAreMouseOnly) {
    Ev::MouseButton(1, true, 5, 5);
    Ev::MouseButton(2, true, 5, 5);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
    Ev::MouseButton(1, false, 5, 5);
    Ev::MouseButton(2, false, 5, 5);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(1));
}

// SDL can send mouse events that mirror a touch. Taking them in would count one finger twice, once
// as itself and once as the mouse.
TEST_F(SdlInputTest, SdlsMouseCopiesOfTouchesAreIgnored) {
    Ev::MouseButton(0, true, 10, 10, /*fromTouch=*/true);
    Ev::MouseMotion(20, 20, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Ev::MouseButton(0, false, 10, 10, true);
}

TEST_F(SdlInputTest, FingersGetSmallIdsReusedAfterALift) {
    using K = Ev::FingerKind;
    // SDL's ids 1000 and 2000 become 0 and 1 in order of landing. Positions arrive as fractions of
    // a 1280 by 720 screen with y down: (0.5, 0.25) gives 0.5 * 1280 = 640 and (1 - 0.25) * 720 =
    // 540.
    Ev::Finger(K::Down, 7, 1000, 0.5f, 0.25f);
    Ev::Finger(K::Down, 7, 2000, 0.0f, 1.0f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 540));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(0, 0));

    Ev::Finger(K::Up, 7, 1000, 0.5f, 0.25f);
    Ev::Finger(K::Motion, 7, 2000, 0.1f, 1.0f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(128, 0));

    Ev::Finger(K::Down, 7, 3000, 1.0f, 0.0f);  // a new finger takes the freed id 0
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The place in the touch list is not the finger id: the finger that stayed down has moved up
    // to index 0 with id 1, and the newcomer follows it with id 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(1280, 720));

    Ev::Finger(K::Up, 7, 2000, 0, 0);
    Ev::Finger(K::Up, 7, 3000, 0, 0);
    Ev::Finger(K::Up, 7, 4444, 0, 0);  // a lift never seen landing is ignored
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The finger lands first and takes id 0, so the left button gets 1. The mouse is finger 0 just
// when that id is free.
TEST_F(SdlInputTest, TheMouseTakesTheLowestFreeFingerId) {
    Ev::Finger(Ev::FingerKind::Down, 1, 1, 0.5f, 0.5f);
    Ev::MouseButton(0, true, 0, 0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Ev::Finger(Ev::FingerKind::Up, 1, 1, 0.5f, 0.5f);
}

namespace {
struct KeyCase {
    const char* sdlName;
    KeyCode key;
};
// Two names lead to Escape: the key itself and "AC Back", SDL's name for the back button of
// Android devices.
const KeyCase kKeys[] = {
    {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow}, {"Escape", KeyCode::Escape},    {"AC Back", KeyCode::Escape},
    {"A", KeyCode::A},            {"W", KeyCode::W},              {"Return", KeyCode::Return},
    {"Space", KeyCode::Space},    {"5", KeyCode::Alpha5},         {"F11", KeyCode::F11},
    {"Left Shift", KeyCode::LeftShift},
};
// The fixture already derives from a gtest Test, so only the parameter interface is mixed in.
class SdlKeys : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};
}  // namespace

// Three frames for each key: press, auto-repeat, release. GetKeyDown and GetKeyUp hold for the
// frame of the change, GetKey for as long as the key is down.
TEST_P(SdlKeys, MapToKeyCodes) {
    ASSERT_TRUE(Ev::Key(GetParam().sdlName, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(GetParam().key));
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    ASSERT_TRUE(Ev::Key(GetParam().sdlName, true, /*repeat=*/true));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(GetParam().key));  // auto-repeat is no new press
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    ASSERT_TRUE(Ev::Key(GetParam().sdlName, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(GetParam().key));
    EXPECT_FALSE(Input::GetKey(GetParam().key));
}

// Makes one test of each row in kKeys, so a new mapping needs just a new row.
INSTANTIATE_TEST_SUITE_P(Sdl, SdlKeys, ::testing::ValuesIn(kKeys));

// The raw axes jump to full value in the frame of the press, with no smoothing.
TEST_F(SdlInputTest, ArrowKeysDriveTheAxes) {
    Ev::Key("Right", true);
    Ev::Key("Up", true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Ev::Key("Right", false);
    Ev::Key("Up", false);
    Frame();
}

// Sticks, triggers and buttons are turned into held arrow keys, so their analogue amount is lost:
// -20000 is about 0.6 of the stick's range, yet the raw axis reads a full -1.
TEST_F(SdlInputTest, GamepadSteersAndPedalsThroughTheArrows) {
    Ev::ControllerAxis("leftx", -20000);
    Ev::ControllerAxis("righttrigger", 30000);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

    Ev::ControllerAxis("leftx", -2000);  // inside the dead zone
    Ev::ControllerAxis("righttrigger", 0);
    Ev::ControllerAxis("lefttrigger", 30000);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::DownArrow));
    Ev::ControllerAxis("lefttrigger", 0);

    // The right trigger went back to 0 above, so the UpArrow seen below can come only from the "a"
    // button.
    Ev::ControllerButton("dpright", true);
    Ev::ControllerButton("a", true);
    Ev::ControllerButton("start", true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Ev::ControllerButton("dpright", false);
    Ev::ControllerButton("a", false);
    Ev::ControllerButton("start", false);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

// A key is held per source and goes up when the last source lets go. With a single shared flag,
// the stick returning to centre would release an arrow the player still presses.
TEST_F(SdlInputTest, OneSourceLettingGoKeepsAnotherSourcesKey) {
    Ev::Key("Left", true);
    Ev::ControllerAxis("leftx", -30000);
    Frame();
    Ev::ControllerAxis("leftx", 0);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));  // the keyboard still holds it
    Ev::Key("Left", false);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
}

TEST_F(SdlInputTest, FocusAndMinimisingPauseTheGameOnce) {
    std::vector<bool> seen;
    engine::GameObject::Create("Probe")->AddComponent<PauseProbe>(&seen);
    Ev::MouseButton(0, true, 10, 10);
    Ev::Key("Left", true);
    Frame();
    Ev::Window(Ev::WindowKind::FocusLost);
    Frame();
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(SdlInput::paused());
    EXPECT_FALSE(engine::Application::isFocused());
    // Held fingers and keys are let go: their lifts would go to another window.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));

    // Focus returns in the same frame as the minimising, but the game resumes only once both
    // causes are gone. Until then the probe must hear neither a resume nor a second pause.
    Ev::Window(Ev::WindowKind::Minimized);
    Ev::Window(Ev::WindowKind::FocusGained);
    Frame();
    EXPECT_EQ(seen, std::vector<bool>{true});  // still minimised
    Ev::Window(Ev::WindowKind::Restored);
    Frame();
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(SdlInput::paused());
    EXPECT_TRUE(engine::Application::isFocused());

    Ev::MouseButton(0, false, 10, 10);  // the release of the cancelled press changes nothing
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, ThePhonesBackgroundEventsPauseAndResumeOnceAndARepeatIsOneLine) {
    std::vector<bool> seen;
    engine::GameObject::Create("Probe")->AddComponent<PauseProbe>(&seen);
    // Counts matching lines in the whole log history, each comparison adding 0 or 1. The totals
    // run on: 1 after the repeated pause, 2 after the unmatched resume.
    const auto warnings = [] {
        int n = 0;
        for (const std::string& l : engine::Log::History()) n += l.find("nothing changes") != std::string::npos;
        return n;
    };
    Ev::AppBackground(true);
    Frame();
    EXPECT_TRUE(engine::Application::isPaused());
    Ev::AppBackground(true);  // two pauses in a row
    Frame();
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_EQ(warnings(), 1);
    Ev::AppBackground(false);
    Frame();
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    Ev::AppBackground(false);  // a resume without a pause
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(warnings(), 2);
    EXPECT_FALSE(engine::Application::isPaused());
}

TEST_F(SdlInputTest, ResizeGoesToTheHandlerAndQuitQuits) {
    int w = 0, h = 0;
    SdlInput::SetResizeHandler([&](int width, int height) {
        w = width;
        h = height;
    });
    Ev::Window(Ev::WindowKind::SizeChanged, 800, 600);
    Frame();
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The handler holds references to w and h, and TearDown runs more frames after they are gone,
    // so it has to be removed here.
    SdlInput::SetResizeHandler({});

    EXPECT_FALSE(engine::Application::quitRequested());
    Ev::QuitRequest();
    Frame();
    // Quitting is a request the loop reports, not an exit from the process, so the test can go on
    // and read the exit code.
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 0);
}

TEST_F(SdlInputTest, NoAccelerometerReadsFlatFaceUp) {
    if (SdlInput::hasAccelerometer()) GTEST_SKIP() << "this machine has an accelerometer";
    Frame();
    // Gravity of 1 along -z is the same reading that OrientationOf calls FaceUp below.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
}

// One device reading is turned for each display orientation. LandscapeLeft makes screen x out of
// -y, so -0.5 becomes 0.5; LandscapeRight takes y as it is; upside down flips the sign of y.
// Unknown counts as Portrait, and z stays the same throughout.
TEST(SdlAccelerometer, ReadingsTurnWithTheDisplay) {
    using engine::ScreenOrientation;
    // Held in landscape with the top edge to the left, tilting the screen's right side down pulls
    // gravity along the device's -y: the game must read that as +x.
    const Vector3 rightSideDown(0.0f, -0.5f, -0.8f);
    struct Case {
        ScreenOrientation display;
        Vector3 screen;
    } cases[] = {
        {ScreenOrientation::LandscapeLeft, Vector3(0.5f, 0.0f, -0.8f)},
        {ScreenOrientation::LandscapeRight, Vector3(-0.5f, 0.0f, -0.8f)},
        {ScreenOrientation::Portrait, rightSideDown},
        {ScreenOrientation::PortraitUpsideDown, Vector3(0.0f, 0.5f, -0.8f)},
        {ScreenOrientation::Unknown, rightSideDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlInput::ToScreenAxes(rightSideDown, c.display), c.screen) << int(c.display);
    EXPECT_EQ(SdlInput::ToScreenAxes(Vector3(0, 0, -1), ScreenOrientation::LandscapeLeft), Vector3(0, 0, -1));
}

// The axis with the clearest pull decides: (-0.8, 0, -0.6) leans more to the side than to the
// back, so it is LandscapeLeft. The second argument is the orientation held so far, returned when
// no axis stands out, as with 0.3 on all three.
TEST(SdlAccelerometer, GravityTellsHowTheDeviceIsHeld) {
    using O = engine::DeviceOrientation;
    struct Case {
        Vector3 g;
        O want;
    } cases[] = {
        {Vector3(0, 0, -1), O::FaceUp},         {Vector3(0, 0, 1), O::FaceDown},
        {Vector3(0, -1, 0), O::Portrait},       {Vector3(0, 1, 0), O::PortraitUpsideDown},
        {Vector3(-1, 0, 0), O::LandscapeLeft},  {Vector3(1, 0, 0), O::LandscapeRight},
        {Vector3(-0.8f, 0, -0.6f), O::LandscapeLeft},
        {Vector3(0.3f, 0.3f, 0.3f), O::Portrait},  // nothing clear: keeps what it was
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlInput::OrientationOf(c.g, O::Portrait), c.want) << c.g.x << "," << c.g.y << "," << c.g.z;
}
