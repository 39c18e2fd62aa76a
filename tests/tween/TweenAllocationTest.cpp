// Running tweens of every kind allocate nothing per frame once started.
#include "TweenFixture.h"

#include "engine/render/MeshRenderer.h"

#include "tests/support/AllocationCounter.h"

using namespace engine;

TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    float sink = 0;
    // 40 objects with 5 tweens each make the 200 counted below. Durations run from 0.5 to 0.89 s,
    // but ping-pong keeps them all alive.
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<MeshRenderer>(Material::Create("Unlit/Transparent"));
        TweenArgs loop = Linear(0.5f + 0.01f * static_cast<float>(i));
        loop.pingPong = true;
        loop.ignoreTimeScale = (i % 2) == 0;
        Tween::MoveTo(go, TweenAxis::Z, -79.0f, loop);
        Tween::ScaleTo(go, TweenAxis::Y, 2.0f, loop);
        Tween::RotateBy(go, TweenAxis::Y, 360.0f, loop);
        Tween::FadeTo(go, 0.0f, loop);
        Tween::ValueTo(go, 0, 1, [&sink](float v) { sink += v; }, loop);
    }
    // Lets first-frame allocations happen before the baseline is taken.
    FrameLoop::RunFrames(5);
    const long before = testsupport::AllocationCount();
    FrameLoop::RunFrames(120);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
    EXPECT_EQ(Tween::Count(), 200);
    // Shows that the value callbacks really ran, so the zero above isn't that of idle tweens.
    EXPECT_GT(sink, 0.0f);
}
