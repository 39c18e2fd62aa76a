// A ghost is a replay: the inputs of an autopilot run, fed to a real car with no other driver,
// finish the course at the very same physics step.
#include "tests/scenes/SceneFixture.h"

#include "dev/CoursePilot.h"
#include "engine/physics/Physics.h"
#include "game/GhostDriver.h"
#include "game/PlayerDriver.h"

#include <memory>

using namespace courier;

namespace {

class ReplayTest : public SceneTest {
protected:
    void Choose(int vehicle, int level, int mode) {
        engine::PlayerPrefs::DeleteAll();
        menu::selectedType = 1;
        menu::gameMode = GameMode::Adult;
        menu::selectedLevel = level;
        engine::PlayerPrefs::SetInt("selectedcar", vehicle);
        engine::PlayerPrefs::SetInt("GameControl", mode);
        engine::PlayerPrefs::SetInt("GameControlSide", 0);
    }

    // The autopilot's run: its recording and the steps at the finish (-1: it did not finish).
    std::pair<std::shared_ptr<InputRecording>, int> Record(float seconds) {
        engine::SceneManager::LoadSceneNow("gameplay");
        BindChosen();
        Frames(2);
        EXPECT_TRUE(CoursePilot::Board());
        for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !gameplay::isGameStopped; ++f) Frames(1);
        EXPECT_TRUE(gameplay::isGameStopped && level->popupLevelCleared->activeSelf()) << "the autopilot cleared it";
        auto* d = car->GetComponent<PlayerDriver>();
        return {std::make_shared<InputRecording>(d->recording()), d->finishStep()};
    }

    // The same level again, the car driven by nothing but the recording; the steps at its finish.
    int Replay(std::shared_ptr<InputRecording> inputs) {
        engine::SceneManager::LoadSceneNow("gameplay");
        BindChosen();
        auto* ghost = car->gameObject().AddComponent<GhostDriver>(inputs);
        car->driver = ghost;  // before the first physics step of the scene
        const int limit = inputs->steps() * 6 / 5 + 100;  // frames of 1/60 s for steps of 1/50 s, and a margin
        for (int f = 0; f < limit && ghost->finishedAt() < 0; ++f) Frames(1);
        EXPECT_FALSE(gameplay::isGameStopped) << "a replay ends no level";
        return ghost->finishedAt();
    }
};

}  // namespace

TEST_F(ReplayTest, AnAutopilotRunReplayedFinishesAtTheSameStepOnACourseOfEachVehicle) {
    struct Case {
        int vehicle, level, mode;
        float seconds;
    } cases[] = {{0, 1, 2, 40.0f}, {1, 4, 1, 60.0f}, {2, 8, 0, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle) + " level " + std::to_string(c.level + 1) + " mode " +
                     std::to_string(c.mode));
        Choose(c.vehicle, c.level, c.mode);
        auto [inputs, finish] = Record(c.seconds);
        ASSERT_GT(finish, 0);
        EXPECT_EQ(inputs->steps(), finish) << "recording stops with the level";
        Choose(c.vehicle, c.level, c.mode == 0 ? 2 : 0);  // the stored settings play no part
        EXPECT_EQ(Replay(inputs), finish);
        // And the autopilot's own run comes out the same after another scene of another length.
        Choose(c.vehicle, c.level, c.mode);
        EXPECT_EQ(Record(c.seconds).second, finish) << "the same run again";
    }
}
