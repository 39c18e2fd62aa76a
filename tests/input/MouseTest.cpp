// Mouse emulation in the editor: the mouse drives pool slot 7 in frames without fingers.
#include "InputFixture.h"

using courier::DragObserver;
using courier::ObserverCollider;
using engine::Input;
using J = std::vector<std::string>;

namespace {

// Each step feeds its change and runs one frame, so a press, a move and a lift reach the tracker
// separately, and the journal shows what each of them raised.
class MouseTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Has to be set before a tracker is made: one created outside the editor has its
        // EmulateMouse cleared, as the last test checks.
        engine::Application::SetEditor(true);
    }
    // The default of 360 is half the 720-pixel screen height, so one pixel is one world unit and
    // screen (640, 360) is world (0, 0).
    void Start(float orthographicSize = 360.0f) {
        MakeTracker(false, MakeCamera(orthographicSize));
        tracker->EmulateMouse = true;
        WatchNC(tracker);
    }
    void Press(int button, float x, float y) {
        Frame([&] {
            // Position and button are fed in the same frame, so the press lands at the new point
            // and not where the mouse was before.
            Input::FeedMousePosition({x, y});
            Input::FeedMouseButton(button, true);
        });
    }
    void MoveTo(float x, float y) { Frame([&] { Input::FeedMousePosition({x, y}); }); }
    void Release(int button) { Frame([&] { Input::FeedMouseButton(button, false); }); }
};

TEST_F(MouseTest, TheLeftButtonPressesMovesAndReleasesLikeAFinger) {
    Start();
    auto* btn = MakeTarget("btn", 590, 310, 100, 100);
    Watch(btn);
    Frame();
    Press(0, 640, 360);
    EXPECT_EQ(tracker->MouseButton(), 0);
    const courier::ObserverTouch& m = tracker->Touches[DragObserver::MouseTouchIndex];
    EXPECT_TRUE(m.Running);
    EXPECT_EQ(m.FingerId, 0);
    // A finger's SystemTouchId is its place in the platform's list, counted from 0; the mouse has
    // no place there, hence -1.
    EXPECT_EQ(m.SystemTouchId, -1);
    MoveTo(100, 100);  // off the button: it keeps it
    EXPECT_NEAR(m.LastPos.x, -540, 1e-3);
    Release(0);
    EXPECT_EQ(tracker->MouseButton(), -1);
    EXPECT_EQ(journal, (J{"btn:TouchDown", "btn:BeginMove", "btn:EndMove", "btn:TouchUp"}));
}

TEST_F(MouseTest, TheRightButtonBeginsATouchWithMouseButtonOne) {
    Start();
    Frame();
    Press(1, 100, 100);
    EXPECT_EQ(tracker->MouseButton(), 1);
    Release(1);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown", "NC:NCTouchUp"}));
}

TEST_F(MouseTest, AMoveBelowTheToleranceRaisesNothing) {
    // 1 pixel is 1e-5 world units here, so half a pixel moves 5e-6 (squared 2.5e-11 < 1e-10).
    Start(0.0036f);
    Frame();
    Press(0, 640, 360);
    MoveTo(640, 360);
    MoveTo(640.5f, 360);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown"}));
    // Even measured from 640.5 this is 1.5 pixels, or 1.5e-5 units; squared that is 2.25e-10,
    // above the tolerance.
    MoveTo(642, 360);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown", "NC:NCBeginMove"}));
    Release(0);
}

TEST_F(MouseTest, TheOtherButtonWhileOneIsHeldNeitherRestartsNorEndsTheTouch) {
    Start();
    Frame();
    Press(0, 100, 100);
    Press(1, 100, 100);
    // Button 1 didn't begin the touch, so its lift must leave the touch of button 0 running.
    Release(1);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown"}));
    Release(0);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown", "NC:NCTouchUp"}));
}

TEST_F(MouseTest, FingersTakePrecedenceAndAReleaseDuringThemStillEndsTheMouse) {
    Start();
    Frame();
    Frame([] {
        Input::FeedTouchDown(4, {200, 200});
        Input::FeedMousePosition({100, 100});
        Input::FeedMouseButton(0, true);
    });
    EXPECT_EQ(tracker->MouseButton(), -1);  // frames with fingers ignore the mouse
    EXPECT_EQ(journal, (J{"NC:NCTouchDown"}));
    Frame([] { Input::FeedTouchUp(4); });
    Frame([] { Input::FeedMouseButton(0, false); });
    Frame();
    Press(0, 100, 100);  // a press with no fingers begins
    Frame([] { Input::FeedTouchDown(4, {200, 200}); });
    Frame([] { Input::FeedMouseButton(0, false); });  // the lift is missed while the finger is down
    Frame([] { Input::FeedTouchUp(4); });
    Frame();
    EXPECT_EQ(tracker->MouseButton(), -1);
    EXPECT_FALSE(tracker->Touches[DragObserver::MouseTouchIndex].Running);
    // The three lifts are finger 4's first, finger 4's second, and the mouse touch, which ends
    // although its button came up while the finger was down.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "NC:NCTouchUp"), 3);
}

TEST_F(MouseTest, APressOffTheScreenIsIgnored) {
    Start();
    Frame();
    Press(0, -20, 100);
    Release(0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(tracker->MouseButton(), -1);
}

TEST_F(MouseTest, OutsideTheEditorTheMouseIsNotEmulated) {
    engine::Application::SetEditor(false);
    engine::SceneManager::Register("menu", [this] {
        MakeTracker();
        tracker->EmulateMouse = true;  // as the scene stores it
    });
    // The builder assigns the tracker, so a failed load has to stop the test before the pointer is
    // read.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    EXPECT_FALSE(tracker->EmulateMouse);
    tracker->EmulateMouse = true;  // set again after creation: still no emulation
    WatchNC(tracker);
    Frame();
    Press(0, 100, 100);
    Release(0);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
