// Allocation counts: the van's physics steps allocate nothing, and a big course reads in linear work.
#include "GameFixture.h"

#include "content/CourseData.h"
#include "content/CourseInfo.h"
#include "dev/CoursePilot.h"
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
        Bind();
        const PlayerDriver* driver = hud->objCar->GetComponent<PlayerDriver>();
        const int recordedBefore = driver->recording().steps();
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
        EXPECT_EQ(driver->recording().steps() - recordedBefore, 100) << "every step of the two seconds recorded";
    }
}

TEST_F(GameTest, ABigCourseReadsInWorkLinearInItsCount) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    // Allocations to read a course with n scenery pieces and n/10 props and gold tyres (their
    // limits are 2,000 and 200): twice the count, at most about twice the work (a step that copies
    // or searches what was read so far would show as four times).
    const auto cost = [](int n) {
        const auto spots = [](int count, const std::string& extra) {
            std::string s;
            for (int i = 0; i < count; ++i)
                s += std::string(i ? "," : "") + "{" + extra + "\"distance\": " + std::to_string(i % 700) +
                     ", \"offset\": 12}";
            return s;
        };
        const std::string text = R"({"segments": [{"type": "straight", "length": 800}],
            "vehicleStart": {"distance": 30}, "finishLine": {"distance": 700},
            "props": [)" + spots(n / 10, "") + "], \"goldTyres\": [" + spots(n / 10, "") +
                                 "], \"scenery\": [" + spots(n, "\"kind\": \"tree\", ") + "]}";
        const long before = testsupport::AllocationCount();
        const CourseLayout c = ParseCourse(text, "big.json");
        const long spent = testsupport::AllocationCount() - before;
        EXPECT_EQ(c.props.size(), static_cast<std::size_t>(n / 10));
        EXPECT_EQ(c.goldTyres.size(), static_cast<std::size_t>(n / 10));
        EXPECT_EQ(c.scenery.size(), static_cast<std::size_t>(n));
        return spent;
    };
    const long small = cost(1000), big = cost(2000);
    EXPECT_TRUE(engine::Log::History().empty());
    EXPECT_GT(big, small);
    EXPECT_LT(static_cast<double>(big), 2.1 * static_cast<double>(small));
}
