// The autopilot clears a course from the player's side of the glass in each control mode.
#include "tests/scenes/SceneFixture.h"

#include "input/DragObserver.h"
#include "dev/CoursePilot.h"

using namespace courier;

namespace {

// Runs until the level ends or `seconds` pass; whether it was cleared.
bool DriveLevel(gameplay* level, float seconds) {
    // Counts frames at 60 to the second, so 40 seconds is at most 2400 frames. The stop flag is
    // tested before each frame, so nothing runs past the end of the level. Running out of time
    // gives false, as does a level that stopped without the cleared popup.
    for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !gameplay::isGameStopped; ++f) engine::FrameLoop::RunFrames(1);
    return gameplay::isGameStopped && level->popupLevelCleared->activeSelf();
}

}  // namespace

TEST_F(SceneTest, TheAutopilotClearsTheStraightThroughTheHudInEachMode) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Each mode starts from an empty store. The score is expected to be exactly 1000 and the
        // level freshly marked, so results left by the previous mode would spoil both checks.
        engine::PlayerPrefs::DeleteAll();
        menu::selectedType = 1;
        Gameplay(mode, mode == 1 ? 1 : 0);
        ASSERT_TRUE(CoursePilot::Board());
        // Both flags latch: one frame with the finger in place during the 120 is enough, since the
        // pilot may let go and press again.
        bool fingerOnPedal = false, wheelHeld = false;
        for (int f = 0; f < 120; ++f) {
            Frames(1);
            fingerOnPedal = fingerOnPedal || DragObserver::Instance()->FindObserverTouch(
                                                 hud->trAcc->gameObject().GetComponent<ObserverCollider>()) >= 0;
            wheelHeld = wheelHeld || (hud->objStrControl->wheelBeingHeld && hud->objStrControl->touchId >= 0);
        }
        EXPECT_TRUE(fingerOnPedal) << "the accelerator is held by a finger the tracker follows";
        EXPECT_EQ(wheelHeld, mode == 2);
        if (mode == 1) {
            EXPECT_LT(engine::Input::acceleration().z, -0.8f) << "the sensor reads a device held flat-ish";
        }
        EXPECT_TRUE(DriveLevel(level, 40.0f));
        EXPECT_EQ(engine::PlayerPrefs::GetInt("totalscore_adult"), 1000) << "within the level's time";
        EXPECT_EQ(engine::PlayerPrefs::GetString("type1level0zone0locked"), "2") << "cleared";
        // Gives the lifted fingers two frames to pass through the input before they are checked.
        Frames(2);
        for (int id = 900; id <= 904; ++id)
            EXPECT_FALSE(engine::Input::IsFingerDown(id)) << "finger " << id << " lets go when the level ends";
        CoursePilot::Disembark();
        Frames(1);
        EXPECT_FALSE(engine::Input::IsFingerDown(900));
    }
}

TEST_F(SceneTest, TheAutopilotTakesTheBendsOfAnotherCourseWithTheWheel) {
    menu::selectedType = 1;
    menu::selectedLevel = 1;  // the bends
    // Has to be stored before Gameplay starts the scene with the chosen car.
    engine::PlayerPrefs::SetInt("selectedcar", 2);  // the lorry, the hardest to steer
    Gameplay(2, 0);
    ASSERT_TRUE(CoursePilot::Board());
    EXPECT_TRUE(DriveLevel(level, 60.0f));
}
