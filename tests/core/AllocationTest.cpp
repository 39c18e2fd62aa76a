// After warm-up, a frame of a 1,000-object scene with no changes allocates nothing.
#include "CoreFixture.h"

#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {
// Fills a scene with a thousand updating objects and checks that sixty further frames leave the
// allocation count unchanged.
struct Busy : Component {
    float v = 0;
    void Update() override { v += Time::deltaTime(); }
    void FixedUpdate() override { v -= Time::deltaTime(); }
};
}  // namespace

TEST_F(CoreTest, SteadyFrameAllocatesNothing) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Busy>();
        go->transform().SetLocalPosition({float(i), 0, 0});
    }
    FrameLoop::AddHook(FramePhase::Render, [] {});
    // These frames come before the first count, so one-time allocations such as those of first
    // updates stay out of the difference.
    FrameLoop::RunFrames(5);
    const long before = testsupport::AllocationCount();
    FrameLoop::RunFrames(60);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}
