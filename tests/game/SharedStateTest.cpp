// Class-wide values (start values, reset, survival across loads), the level-end calls and the HUD's keys.
#include "GameFixture.h"

#include "game/BuildConfig.h"
#include "game/CommonFunctions.h"
#include "game/carselection.h"
#include "game/menu.h"
#include "vehicle/SmoothFollow.h"

using namespace courier;
using engine::Input;
using engine::KeyCode;

namespace {

// Checks the class-wide values that the screens share, and how the driving screen's level and HUD
// act on them. This helper moves each of those values off its start value, so that a reset or
// scene load that misses one shows up. Rig builds a driving screen and gives the tests its level,
// HUD, car and body. The key tests feed key changes first and then run a frame, because the HUD's
// flags are read after it has handled the input. Values set before Rig test what creation does
// with them, and values set after it test the running screen.
void ScribbleEverything(engine::Transform* t) {
    menu::selectedType = 1;
    menu::selectedLevel = 7;
    menu::gameMode = GameMode::Kids;
    carselection::selectedZone = 2;
    carselection::isLevels = true;
    gameplay::isGameStopped = true;
    controls::isPaused = true;
    controls::isGearFwd = false;
    SmoothFollow::target = t;
    CommonFunctions::LBadultId = "x";
    CommonFunctions::LBkidsId = "y";
}

}  // namespace

TEST_F(GameTest, ResetPutsEveryClassWideValueBackToItsStartValue) {
    ScribbleEverything(&engine::GameObject::Create("target")->transform());
    ResetSharedState();
    EXPECT_EQ(menu::selectedType, 0);
    EXPECT_EQ(menu::selectedLevel, 0);
    EXPECT_EQ(menu::gameMode, GameMode::Adult);
    // Pins the numbers behind the names, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(GameMode::Adult), 0);
    EXPECT_EQ(static_cast<int>(GameMode::Kids), 1);
    EXPECT_EQ(carselection::selectedZone, 0);
    EXPECT_FALSE(carselection::isLevels);
    EXPECT_FALSE(gameplay::isGameStopped);
    EXPECT_FALSE(controls::isPaused);
    EXPECT_TRUE(controls::isGearFwd);
    EXPECT_FALSE(SmoothFollow::target);
    EXPECT_EQ(CommonFunctions::LBadultId, BuildConfig::leaderboardAdult);
    EXPECT_EQ(CommonFunctions::LBkidsId, BuildConfig::leaderboardKids);
    EXPECT_FALSE(CommonFunctions::LBadultId.empty());
    // The two ids must differ, or both modes would share one leaderboard.
    EXPECT_NE(CommonFunctions::LBadultId, CommonFunctions::LBkidsId);
}

TEST_F(GameTest, ClassWideValuesSurviveASceneLoadAndTheCameraTargetDiesWithItsObject) {
    Load([] { engine::GameObject::Create("van"); });
    // The target belongs to the scene that the next load replaces, while the other values belong
    // to no scene.
    ScribbleEverything(&engine::GameObject::Find("van")->transform());
    Load([] { engine::GameObject::Create("other"); });
    EXPECT_EQ(menu::selectedLevel, 7);
    EXPECT_EQ(menu::gameMode, GameMode::Kids);
    EXPECT_EQ(carselection::selectedZone, 2);
    EXPECT_TRUE(carselection::isLevels);
    EXPECT_TRUE(gameplay::isGameStopped);
    EXPECT_FALSE(controls::isGearFwd);
    EXPECT_FALSE(SmoothFollow::target) << "a weak handle: the old scene's vehicle is gone";
}

// The flags and time scale outlive a scene, so a level left while paused or ended would otherwise
// hand its stopped state to the next one.
TEST_F(GameTest, CreatingTheDrivingScreenRestartsTheLevelAtNormalSpeed) {
    gameplay::isGameStopped = true;
    controls::isGearFwd = false;
    controls::isPaused = true;
    // Zero is the paused speed; creating the screen has to bring it back to 1 by itself.
    engine::Time::SetTimeScale(0.0f);
    Rig();
    EXPECT_FALSE(gameplay::isGameStopped);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(controls::isGearFwd);
    EXPECT_FALSE(controls::isPaused);
}

TEST_F(GameTest, TheFirstLevelEndStopsTheLevelAndLaterCallsChangeNothing) {
    Rig();
    level->showLevelCleared();
    EXPECT_TRUE(gameplay::isGameStopped);
    level->showLevelCleared();
    level->showLevelFailed();
    EXPECT_TRUE(gameplay::isGameStopped);

    // A new rig clears the stopped flag, so the failed ending is tested as a first call too.
    Rig();
    level->showLevelFailed();
    EXPECT_TRUE(gameplay::isGameStopped);
}

TEST_F(GameTest, TheHudWritesTheFirstRunSensitivityAndKeepsAStoredOne) {
    Rig();
    // The default is written to the store as well as used, so later readers of the key find 2.5
    // there.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SteeringSensitivity"), 2.5f);
    EXPECT_FLOAT_EQ(hud->cntSensitivity, 2.5f);
    EXPECT_EQ(hud->objCar.get(), car);

    engine::PlayerPrefs::SetFloat("SteeringSensitivity", 1.0f);
    // The HUD takes the sensitivity when it is created, so a changed preference needs a new rig to
    // be seen.
    Rig();
    EXPECT_FLOAT_EQ(hud->cntSensitivity, 1.0f);
}

TEST_F(GameTest, TheHudReportsAMissingVehicleAndGoesOn) {
    // Set before the rig, because the vehicle is looked up while the screen is created; index 2
    // leads to the name "Player2".
    engine::PlayerPrefs::SetInt("selectedcar", 2);
    Rig();
    EXPECT_FALSE(hud->objCar);
    EXPECT_EQ(LogCount("controls: no Car on \"Player2\""), 1);
    // The press and the release each get frames of their own, so both key paths run without a
    // vehicle.
    Key(KeyCode::UpArrow, true);
    engine::FrameLoop::RunFrames(2);
    Key(KeyCode::UpArrow, false);
    engine::FrameLoop::RunFrames(2);
    EXPECT_FALSE(hud->isAccelerate);
}

// One frame with these key changes, then the flags.
struct KeyCase {
    const char* name;
    std::vector<std::pair<KeyCode, bool>> before;  // fed and settled in earlier frames
    std::vector<std::pair<KeyCode, bool>> frame;   // fed for the frame under test
    // motorZeroed tells whether the frame must take motorInput from 2 to 0, which happens on a
    // release and not on a press.
    bool accelerate, brake, motorZeroed;
};

// A frame handles one pedal change, with Up pressed ahead of Down pressed. Both together therefore
// accelerate, but Down pressed while Up is already held brakes, because a held key is no new
// press.
TEST_F(GameTest, PedalKeysActOnTheFirstMatchOnly) {
    const KeyCase cases[] = {
        {"up pressed", {}, {{KeyCode::UpArrow, true}}, true, false, false},
        {"up released", {{KeyCode::UpArrow, true}}, {{KeyCode::UpArrow, false}}, false, false, true},
        {"down pressed", {}, {{KeyCode::DownArrow, true}}, false, true, false},
        {"down released", {{KeyCode::DownArrow, true}}, {{KeyCode::DownArrow, false}}, false, false, true},
        {"up and down pressed together", {}, {{KeyCode::UpArrow, true}, {KeyCode::DownArrow, true}}, true, false, false},
        {"down pressed while up is held", {{KeyCode::UpArrow, true}}, {{KeyCode::DownArrow, true}}, false, true, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with a key still down; without the reset, the next case's press of that
        // key would be no change.
        Input::Reset();
        Rig();
        // A frozen body makes it visible that pressing a pedal releases the constraints.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        for (auto [k, down] : c.before) Key(k, down);
        engine::FrameLoop::RunFrames(1);
        // Set after the settling frame, so a release handled there cannot disturb the value under
        // test.
        car->motorInput = 2.0f;
        for (auto [k, down] : c.frame) Key(k, down);
        engine::FrameLoop::RunFrame(1.0f / 600.0f);  // too short for a physics step
        EXPECT_EQ(hud->isAccelerate, c.accelerate);
        EXPECT_EQ(hud->isBrake, c.brake);
        EXPECT_FLOAT_EQ(car->motorInput, c.motorZeroed ? 0.0f : 2.0f);
        // Releasing a pedal makes no promise about the constraints, so those cases skip the check.
        if (c.accelerate || c.brake) {
            EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::None);
        }
    }
}

// Arrows and letters share one flag per side. The newest press takes over from the other side, and
// a side stays on until both of its keys are up.
TEST_F(GameTest, DesktopSteeringKeysActLikeTheOnScreenButtons) {
    Rig();
    // One frame per step lets each key change be seen separately.
    const auto frame = [] { engine::FrameLoop::RunFrame(1.0f / 600.0f); };
    Key(KeyCode::LeftArrow, true);
    frame();
    EXPECT_TRUE(hud->isTurnLeft);
    EXPECT_FALSE(hud->isTurnRight);
    Key(KeyCode::D, true);  // right pressed while left is held: right wins, as the buttons do
    frame();
    EXPECT_TRUE(hud->isTurnRight);
    EXPECT_FALSE(hud->isTurnLeft);
    Key(KeyCode::D, false);
    frame();
    EXPECT_FALSE(hud->isTurnRight);
    Key(KeyCode::LeftArrow, false);
    // The arrow goes up and A goes down in the same frame, so the release must not cancel the new
    // press.
    Key(KeyCode::A, true);
    frame();
    EXPECT_TRUE(hud->isTurnLeft);
    // Both left keys are now down, which sets up releasing one while the other holds the turn.
    Key(KeyCode::LeftArrow, true);
    frame();
    Key(KeyCode::A, false);  // the arrow is still held
    frame();
    EXPECT_TRUE(hud->isTurnLeft);
    Key(KeyCode::LeftArrow, false);
    frame();
    EXPECT_FALSE(hud->isTurnLeft);
    // Releasing a pedal zeroes the motor, but steering keys have no part in it; it is still at 0
    // after all these changes.
    EXPECT_FLOAT_EQ(car->motorInput, 0.0f);
}

// The same left arrow that steers on desktop leaves the flag alone once the platform is Android.
TEST_F(GameTest, SteeringKeysAreNoButtonsOnAPhone) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    Rig();
    Key(KeyCode::LeftArrow, true);
    engine::FrameLoop::RunFrames(2);
    EXPECT_FALSE(hud->isTurnLeft);
}

TEST_F(GameTest, TheHudIgnoresKeysOnceTheLevelHasStopped) {
    Rig();
    // Set after the rig, since creating the screen clears the flag. One pedal key and one steering
    // key cover both kinds of input.
    gameplay::isGameStopped = true;
    Key(KeyCode::UpArrow, true);
    Key(KeyCode::RightArrow, true);
    engine::FrameLoop::RunFrames(2);
    EXPECT_FALSE(hud->isAccelerate);
    EXPECT_FALSE(hud->isTurnRight);
}
