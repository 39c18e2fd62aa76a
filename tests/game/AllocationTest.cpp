// Physics steps of the testdrive vehicle allocate nothing in steady driving (counting allocator).
#include "GameFixture.h"

#include "scenes/CourseInfo.h"
#include "scenes/CoursePilot.h"
#include "scenes/Scenes.h"
#include "tests/support/AllocationCounter.h"

#include <climits>

using namespace courier;

namespace {

// Opens the count at the start of each fixed step; a PhysicsStep hook closes it after the world's step.
class StepOpener : public engine::Component {
public:
    explicit StepOpener(long* open) : open_(open) {}
    void FixedUpdate() override { *open_ = testsupport::AllocationCount(); }

private:
    long* open_;
};

}  // namespace

TEST_F(GameTest, PhysicsStepsOfTheVanAllocateNothing) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    RegisterScenes();
    engine::SceneManager::LoadSceneNow("testdrive");
    Bind();
    auto course = engine::FindObjectOfType<CourseInfo>()->geometry;
    engine::GameObject::Create("Pilot")->AddComponent<CoursePilot>(course, hud, &vehicle->transform());

    long open = 0, inSteps = 0, steps = 0;
    auto* opener = engine::GameObject::Create("Opener")->AddComponent<StepOpener>(&open);
    opener->executionOrder = INT_MIN;
    bool counting = false;
    engine::FrameLoop::AddHook(engine::FramePhase::PhysicsStep, [&] {
        if (!counting) return;
        inSteps += testsupport::AllocationCount() - open;
        ++steps;
    }, INT_MAX);

    Seconds(7.0f);  // warm-up: contacts, triggers and gold tyres of the start straight
    counting = true;
    // Into the banked curve, under steering and full throttle. (Bullet itself allocates when two
    // objects first overlap, e.g. at the next gold tyre; that is outside this stretch.)
    Seconds(3.5f);
    counting = false;
    EXPECT_EQ(steps, 175);
    EXPECT_EQ(inSteps, 0);
}

TEST_F(GameTest, ASteadyFrameOfTheDrivingScreenWithTheHudAndTheAutopilotAllocatesNothing) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    RegisterScenes();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        engine::PlayerPrefs::SetInt("GameControl", mode);
        engine::SceneManager::LoadSceneNow("gameplay");
        engine::FrameLoop::RunFrames(2);
        ASSERT_TRUE(CoursePilot::Board());
        Seconds(4.0f);  // warm-up: the pedal held, the first contacts, the clock's text grown to size
        long worst = 0, frames = 0;
        for (int f = 0; f < 120; ++f) {
            const long before = testsupport::AllocationCount();
            engine::FrameLoop::RunFrames(1);
            const long n = testsupport::AllocationCount() - before;
            worst = std::max(worst, n);
            frames += n > 0 ? 1 : 0;
        }
        EXPECT_EQ(worst, 0);
        EXPECT_EQ(frames, 0);
        EXPECT_FALSE(gameplay::isGameStopped) << "still driving";
    }
}
