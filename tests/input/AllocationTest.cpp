// Landing, moving and lifting fingers allocate nothing once the tracker has warmed up.
#include "InputFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Bound to every event a target raises during the gesture, so its total proves that the fingers
// really hit something. Without it, a cycle in which nothing happened would also report zero
// allocations.
struct Counter {
    int events = 0;
    void On(courier::ObserverTouch&) { ++events; }
};

class TouchAllocationTest : public InputTest {};

TEST_F(TouchAllocationTest, FingersOverManyTargetsWithPhysicsAllocateNothing) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    MakeTracker(true);
    Counter counter;
    // Ten columns 120 apart and four rows 150 apart: i = 23 gives x = 400, y = 360. Finger f lands
    // at the centre of target 11 * f, so fingers 0 and 2 meet physics targets and fingers 1 and 3
    // registered ones.
    for (int i = 0; i < 40; ++i) {
        const float x = 40.0f + 120.0f * static_cast<float>(i % 10);
        const float y = 60.0f + 150.0f * static_cast<float>(i / 10);
        courier::ObserverCollider* t =
            i % 2 ? MakeTarget("t" + std::to_string(i), x, y, 100, 100, static_cast<float>(i % 3))
                  : MakePhysicsTarget("t" + std::to_string(i), x, y, 100, 100, static_cast<float>(i % 5));
        t->TouchDown += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->TouchUp += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->BeginMove += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->Moving += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
        t->EndMove += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);
    }
    tracker->NCTouchDown += courier::ObserverColliderTouchEventHandler::Bind<&Counter::On>(&counter);

    auto cycle = [&](long* landing, long* moving, long* lifting) {
        auto measure = [&](long* out, const std::function<void()>& feed) {
            engine::Input::BeginFrame();
            feed();
            // Read after the feed, so that what the test itself allocates while queuing input is
            // not charged to the frame.
            const long before = testsupport::AllocationCount();
            engine::FrameLoop::RunFrame(1.0f / 60.0f);
            if (out) *out = testsupport::AllocationCount() - before;
        };
        measure(landing, [] {
            for (int f = 0; f < 4; ++f) engine::Input::FeedTouchDown(f, {90.0f + 120 * f, 110.0f + 150 * f});
        });
        // The first step begins the move, so the measured third step is a plain Moving frame.
        for (int step = 1; step <= 3; ++step)
            measure(step == 3 ? moving : nullptr, [step] {
                for (int f = 0; f < 4; ++f) engine::Input::FeedTouchMove(f, {90.0f + 120 * f + step, 110.0f + 150 * f});
            });
        measure(nullptr, [] {});  // held still
        measure(lifting, [] {
            for (int f = 0; f < 4; ++f) engine::Input::FeedTouchUp(f);
        });
        measure(nullptr, [] {});
    };
    Frame();
    // Two unmeasured cycles let storage grow to its working size; `warm` then takes their events
    // out of the total.
    cycle(nullptr, nullptr, nullptr);
    cycle(nullptr, nullptr, nullptr);
    const int warm = counter.events;
    // Starting at -1 makes a measurement that was never written fail the checks for 0.
    long landing = -1, moving = -1, lifting = -1;
    cycle(&landing, &moving, &lifting);
    EXPECT_EQ(counter.events - warm, 4 * 6);  // each finger: down, begin move, 2 moving, end move, up
    EXPECT_EQ(landing, 0);
    EXPECT_EQ(moving, 0);
    EXPECT_EQ(lifting, 0);
}

}  // namespace
