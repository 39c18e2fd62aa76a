// The fixed-step accumulator under time scales and the per-frame cap.
#include "CoreFixture.h"

using namespace engine;

namespace {
// expectedSteps counts the whole 0.02 s steps in the scaled time. At half speed, 60 frames of 1/60
// s give 0.5 s of game time, hence 25 steps.
struct StepCase {
    float timeScale;
    float frameTime;
    int frames;
    long expectedSteps;
};

class FixedSteps : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, CountMatchesScaledTime) {
    const StepCase c = GetParam();
    Time::SetTimeScale(c.timeScale);
    // Steps are measured as a difference, so the counter need not start at zero.
    const long before = FrameLoop::fixedStepCount();
    int fixedUpdates = 0;
    struct Counter : Component {
        int* n;
        explicit Counter(int* p) : n(p) {}
        void FixedUpdate() override {
            ++*n;
            // Inside a fixed step deltaTime must read as the step length, whatever the frame time
            // or time scale of the case.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    GameObject::Create("c")->AddComponent<Counter>(&fixedUpdates);
    FrameLoop::RunFrames(c.frames, c.frameTime);
    EXPECT_EQ(FrameLoop::fixedStepCount() - before, c.expectedSteps);
    // The loop's own count and the calls the component received must agree, so a step that is
    // counted but never delivered fails here.
    EXPECT_EQ(fixedUpdates, c.expectedSteps);
}

// In the capped case 0.333 s holds 16.65 steps, and the expected 48 means that the three fractions
// do not add up to a 49th. The short frames do accumulate: 8 x 0.005 s is 0.04 s, two steps.
INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(StepCase{1.0f, 1.0f / 60, 60, 50},   // one second: 50 steps
                                           StepCase{0.5f, 1.0f / 60, 60, 25},   // half speed
                                           StepCase{0.0f, 1.0f / 60, 60, 0},    // paused: none
                                           StepCase{1.0f, 1.0f, 3, 3 * 16},     // capped at 0.333 s a frame
                                           StepCase{1.0f, 0.005f, 8, 2}));      // short frames add up
}  // namespace

TEST_F(CoreTest, TimeAdvancesScaledAndUnscaled) {
    Time::SetTimeScale(0.0f);
    // Thirty frames of 1/60 s make 0.5 s of unscaled time. Scaled time stays at zero, yet paused
    // frames still count towards frameCount.
    FrameLoop::RunFrames(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-7f);
}

TEST_F(CoreTest, PhasesRunInOrder) {
    struct Phases : Component {
        std::vector<std::string>* j;
        explicit Phases(std::vector<std::string>* p) : j(p) {}
        void FixedUpdate() override { j->push_back("FixedUpdate"); }
        void Update() override { j->push_back("Update"); }
        void LateUpdate() override { j->push_back("LateUpdate"); }
        void OnGUI() override { j->push_back("OnGUI"); }
    };
    GameObject::Create("p")->AddComponent<Phases>(&j);
    FrameLoop::AddHook(FramePhase::PollInput, [&] { j.push_back("poll"); });
    FrameLoop::AddHook(FramePhase::PhysicsStep, [&] { j.push_back("physics"); });
    FrameLoop::AddHook(FramePhase::Tweens, [&] { j.push_back("tweens"); });
    FrameLoop::AddHook(FramePhase::Render, [&] { j.push_back("render"); });
    // The last argument orders hooks within a phase: -1 runs before the components' OnGUI and 1
    // after it, so the pair brackets them.
    FrameLoop::AddHook(FramePhase::GUI, [&] { j.push_back("gui-begin"); }, -1);
    FrameLoop::AddHook(FramePhase::GUI, [&] { j.push_back("gui-end"); }, 1);
    FrameLoop::AddHook(FramePhase::EndOfFrame, [&] { j.push_back("end"); });
    // A frame of 0.02 s holds exactly one fixed step, so "FixedUpdate" and "physics" are each
    // expected once.
    FrameLoop::RunFrame(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"poll", "FixedUpdate", "physics", "Update", "tweens", "LateUpdate",
                                           "render", "gui-begin", "OnGUI", "gui-end", "end"}));
}

TEST_F(CoreTest, ExecutionOrderPutsLowValuesFirst) {
    struct Named : Component {
        std::vector<std::string>* j;
        std::string n;
        Named(std::vector<std::string>* p, std::string s, int order) : j(p), n(std::move(s)) { executionOrder = order; }
        void Update() override { j->push_back(n); }
    };
    GameObject::Create("a")->AddComponent<Named>(&j, "screen", 0);
    // The tracker is created second, so creation order alone would put it last; only its lower
    // executionOrder brings it to the front.
    GameObject::Create("b")->AddComponent<Named>(&j, "tracker", -1000);
    FrameLoop::RunFrame(0.0f);
    EXPECT_EQ(j, (std::vector<std::string>{"tracker", "screen"}));
}

namespace {
// Hooks declared private, or in a middle class, must still run: the loop skips only inherited ones.
class PrivateHooks : public Component {
public:
    explicit PrivateHooks(int* n) : n_(n) {}

private:
    // C++ checks access against the static type of the call, so a virtual call through the base
    // class reaches this private override.
    void Update() override { ++*n_; }
    int* n_;
};
class Middle : public Component {
public:
    // Must be set before the first LateUpdate, which dereferences it.
    int* n = nullptr;
    void LateUpdate() override { ++*n; }
};
// Declares no hook itself, so a check that looked only at this class's own members would miss the
// LateUpdate it gets from Middle.
class Leaf : public Middle {};
}  // namespace

TEST_F(CoreTest, HooksRunWhereverTheyAreDeclared) {
    int updates = 0, lates = 0;
    GameObject::Create("a")->AddComponent<PrivateHooks>(&updates);
    GameObject::Create("b")->AddComponent<Leaf>()->n = &lates;
    FrameLoop::RunFrames(3);
    // An exact count also catches a hook that is called twice in a frame.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(lates, 3);
}
