// Players looping, plain and interpolated, with their handlers: a steady frame allocates nothing.
#include "tests/sprite/SpriteFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace courier;
using courier::test::Asset;
using courier::test::Event;

namespace {

// One counter serves all the players: the handlers are bound to its address, so it has to outlive
// the frames that run.
struct Counter {
    int frames = 0, finishes = 0;
    void Frame(Animation2D&) { ++frames; }
    void Finish(Animation2D&) { ++finishes; }
};

class SpriteAllocationTest : public courier::test::SpriteTest {};

TEST_F(SpriteAllocationTest, ASteadyFrameWithLoopingPlayersAllocatesNothing) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    auto asset = Asset({Event(4, 30, AnimationFlags::EVENT_LOOP), Event(3, 12, AnimationFlags::EVENT_LOOP)}, 2);
    // Gives the second event a change of material and of winding between frames, so the measured
    // stretch covers those paths as well.
    asset->Events[1].Frames[1].MaterialIndex = 1;
    asset->Events[1].Frames[2].Flags = FrameFlags::WindingCCW;
    auto* c = engine::GameObject::Create("c")->AddComponent<AnimationContainer>();
    c->AllowInterpolations = true;
    Counter counter;
    for (int i = 0; i < 24; ++i) {
        Animation2D* a = Player(asset, "s");
        // Players 0, 3, 6 and so on interpolate, 8 of the 24.
        a->Interpolate = i % 3 == 0;
        a->FrameChanged += Animation2DEventHandler::Bind<&Counter::Frame>(&counter);
        a->Finished += Animation2DEventHandler::Bind<&Counter::Finish>(&counter);
        a->SetEvent(2, Animation2DEventHandler::Bind<&Counter::Frame>(&counter));
        // Even players take event 0 and odd ones event 1. Players 1, 5, 9, 13, 17 and 21 run in
        // reverse.
        a->Play(i % 2, AnimationFlags::EVENT_LOOP | (i % 4 == 1 ? AnimationFlags::EVENT_REVERSE : AnimationFlags::EVENT_ONCE));
    }
    Run(60, 1.0f / 60);  // warm up: every list and buffer at its size
    const int framesBefore = counter.frames, finishesBefore = counter.finishes;
    // Read last, directly before the measured frames, so nothing from the set-up is counted.
    const long before = testsupport::AllocationCount();
    Run(120, 1.0f / 60);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
    // Players that had stopped would allocate nothing either, so both counts must have risen.
    EXPECT_GT(counter.frames, framesBefore);
    EXPECT_GT(counter.finishes, finishesBefore);
}

}  // namespace
