// The director: finding it, its list, replacement, stopping, the update pass over the live list and
// its events.
#include "AnimateFixture.h"
#include "animate/AnimateTime.h"

#include "animate/DelayKeyframe.h"
#include "animate/MoveToKeyFrame.h"
#include "animate/ScaleToKeyFrame.h"
#include "animate/SequenceKeyFrame.h"
#include "animate/SleepKeyFrame.h"

#include <stdexcept>

using namespace courier;
using engine::Vector3;
using Journal = std::vector<std::string>;

TEST_F(AnimateTest, InstanceFindsRemembersAndLooksAgainOnceTheDirectorIsGone) {
    EXPECT_EQ(Animate::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains(
        "Could not locate an Animate object. You have to have exactly one Animate in the scene."));

    auto* a = engine::GameObject::Create("A")->AddComponent<Animate>();
    EXPECT_FALSE(a->isInitialized());
    EXPECT_EQ(Animate::Instance(), a);
    EXPECT_TRUE(a->isInitialized());  // Instance initialises what it finds

    engine::Destroy(&a->gameObject());
    Frames(1);
    auto* b = engine::GameObject::Create("B")->AddComponent<Animate>();
    EXPECT_EQ(Animate::Instance(), b);
}

TEST_F(AnimateTest, KeyframesStartedBeforeTheDirectorsFirstFrameAreKept) {
    auto* a = engine::GameObject::Create("A")->AddComponent<Animate>();
    Journal j;
    a->StartKeyFrame(std::make_shared<Probe>(&j, "p", 1));
    Frames(1);  // Start -> Initialize, then the first pass
    EXPECT_TRUE(a->isInitialized());
    EXPECT_EQ(a->Animations().size(), 1u);
    EXPECT_EQ(j, (Journal{"p.Start", "p.Update"}));
}

TEST_F(AnimateTest, AFrameWithoutKeyframesDoesNothing) {
    MakeDirector();
    RecordFinished();
    Frames(3);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(director->Animations().empty());
}

TEST_F(AnimateTest, StartingAnEqualKeyframeReplacesTheRunningOneWithoutFinished) {
    MakeDirector();
    RecordFinished();
    engine::Transform* t = MakeTransform();
    engine::Transform* other = MakeTransform("other");
    auto first = director->MoveTo(1, t, Vector3(10, 0, 0), 0.5f);
    auto scale = director->ScaleTo(2, t, Vector3(3), 0.5f);         // another kind: side by side
    auto elsewhere = director->MoveTo(3, other, Vector3(1), 0.5f);  // another transform: side by side
    Frames(6);
    const Vector3 reached = t->localPosition();
    ASSERT_GT(reached.x, 0.0f);

    auto second = director->MoveTo(4, t, Vector3(0, 5, 0), 0.5f);
    EXPECT_TRUE(finished.empty());
    ASSERT_EQ(director->Animations().size(), 3u);
    EXPECT_EQ(director->Animations()[0], scale);
    EXPECT_EQ(director->Animations()[1], elsewhere);
    EXPECT_EQ(director->Animations()[2], second);  // appended at the end
    EXPECT_FALSE(director->IsPlaying(*first));
    EXPECT_EQ(second->StartPos, reached);  // started afresh from where the first one left it
    EXPECT_EQ(second->Elapsed, 0.0f);
}

TEST_F(AnimateTest, TheSameKeyframeStartedTwice) {
    MakeDirector();
    Journal j;
    // Equal to itself: stopped, taken out, appended again and started afresh.
    auto self = std::make_shared<Probe>(&j, "self", 1, -1, 7);
    director->StartKeyFrame(self);
    director->StartKeyFrame(self);
    EXPECT_EQ(j, (Journal{"self.Start", "self.Stop", "self.Start"}));
    EXPECT_EQ(director->Animations().size(), 1u);

    // A kind that never matches stands in the list twice and is advanced twice per frame.
    auto delay = std::make_shared<DelayKeyframe>(2, 10.0f);
    director->StartKeyFrame(delay);
    director->StartKeyFrame(delay);
    EXPECT_EQ(director->Animations().size(), 3u);
    SetDelta(0.25f);
    auto sleep = std::make_shared<SleepKeyFrame>(3, 0.4f);
    director->StartKeyFrame(sleep);
    director->StartKeyFrame(sleep);
    RecordFinished();
    director->Update();  // 0.25, then 0.5: the second entry is past 0.4 and leaves
    EXPECT_EQ(sleep->Elapsed, 0.5f);
    EXPECT_EQ(finished, (std::vector<int>{3}));
    EXPECT_TRUE(director->IsPlaying(3));
    director->Update();
    EXPECT_EQ(finished, (std::vector<int>{3, 3}));
    EXPECT_FALSE(director->IsPlaying(3));
}

TEST_F(AnimateTest, StopByIdStopsEveryMatchInListOrder) {
    MakeDirector();
    RecordFinished();
    Journal j;
    director->StartKeyFrame(std::make_shared<Probe>(&j, "a", 7));
    director->StartKeyFrame(std::make_shared<Probe>(&j, "b", 7));
    director->StartKeyFrame(std::make_shared<Probe>(&j, "c", 8));
    j.clear();
    director->Stop(7);
    EXPECT_EQ(j, (Journal{"a.Stop", "b.Stop"}));
    EXPECT_FALSE(director->IsPlaying(7));
    EXPECT_TRUE(director->IsPlaying(8));
    EXPECT_TRUE(finished.empty());
}

TEST_F(AnimateTest, StopKeyFrameAndStopAllRaiseNothing) {
    MakeDirector();
    RecordFinished();
    Journal j;
    auto a = std::make_shared<Probe>(&j, "a", 1);
    auto b = std::make_shared<Probe>(&j, "b", 2);
    auto c = std::make_shared<Probe>(&j, "c", 3);
    director->StartKeyFrame(a);
    director->StartKeyFrame(b);
    director->StartKeyFrame(c);
    j.clear();
    director->StopKeyFrame(b);
    director->StopKeyFrame(b);  // not in the list any more: only its Stop runs
    EXPECT_EQ(j, (Journal{"b.Stop", "b.Stop"}));
    EXPECT_TRUE(director->IsPlaying(*a));
    EXPECT_FALSE(director->IsPlaying(*b));

    director->DebugLog();
    EXPECT_TRUE(engine::Log::Contains("Animate: 2 keyframes running, ids 1, 3"));
    j.clear();
    director->StopAll();
    EXPECT_EQ(j, (Journal{"a.Stop", "c.Stop"}));
    EXPECT_TRUE(director->Animations().empty());
    EXPECT_TRUE(finished.empty());
}

TEST_F(AnimateTest, IsPlayingSeesOnlyTheListNotTheInsideOfComposites) {
    MakeDirector();
    auto inner = std::make_shared<Probe>(nullptr, "inner", 5);
    director->PlaySequence(9, {inner});
    EXPECT_FALSE(director->IsPlaying(5));
    EXPECT_TRUE(director->IsPlaying(9));
    EXPECT_FALSE(director->IsPlaying(*inner));
}

TEST_F(AnimateTest, AFinishingKeyframeIsStoppedBeforeItsFinishedEventAndLeavesInTheNextPass) {
    MakeDirector();
    Journal j;
    director->Finished += AnimateEventHandler::From([&](int id) { j.push_back("Finished " + std::to_string(id)); });
    director->StartKeyFrame(std::make_shared<Probe>(&j, "once", 4, 1));
    EXPECT_EQ(j, (Journal{"once.Start"}));  // nothing more until the next pass
    Frames(1);
    EXPECT_EQ(j, (Journal{"once.Start", "once.Update", "once.Stop", "Finished 4"}));
    EXPECT_TRUE(director->Animations().empty());
}

TEST_F(AnimateTest, AKeyframeStartedFromAFinishedSubscriberRunsInTheSamePass) {
    MakeDirector();
    Journal j;
    auto next = std::make_shared<Probe>(&j, "next", 2);
    director->Finished += AnimateEventHandler::From([&](int id) {
        if (id == 1) director->StartKeyFrame(next);
    });
    director->StartKeyFrame(std::make_shared<Probe>(&j, "first", 1, 1));
    director->StartKeyFrame(std::make_shared<Probe>(&j, "last", 3));
    j.clear();
    Frames(1);
    EXPECT_EQ(j, (Journal{"first.Update", "first.Stop", "next.Start", "last.Update", "next.Update"}));
}

TEST_F(AnimateTest, RemovalsUnderThePassKeepItOnTheRightEntry) {
    MakeDirector();
    RecordFinished();
    Journal j;
    auto a = std::make_shared<Probe>(&j, "a", 1, -1, 1);
    auto b = std::make_shared<Probe>(&j, "b", 2, 1);
    auto c = std::make_shared<Probe>(&j, "c", 3, 1);
    auto d = std::make_shared<Probe>(&j, "d", 4);
    // b, while it finishes, stops a (before it in the list); c, while it finishes, stops itself.
    b->onUpdate = [&] { director->StopKeyFrame(a); };
    c->onUpdate = [&] { director->Stop(3); };
    for (auto& k : {a, b, c, d}) director->StartKeyFrame(k);
    j.clear();
    Frames(1);
    EXPECT_EQ(j, (Journal{"a.Update", "b.Update", "a.Stop", "b.Stop", "c.Update", "c.Stop", "c.Stop", "d.Update"}));
    ASSERT_EQ(director->Animations().size(), 1u);
    EXPECT_EQ(director->Animations()[0], d);  // d neither skipped nor dropped
    EXPECT_EQ(finished, (std::vector<int>{2, 3}));
}

TEST_F(AnimateTest, AFailingKeyframeLeavesThePassAndStaysInTheList) {
    MakeDirector();
    Journal j;
    auto bad = std::make_shared<Probe>(&j, "bad", 1);
    bad->onUpdate = [] { throw std::runtime_error("broken keyframe"); };
    director->StartKeyFrame(std::make_shared<Probe>(&j, "before", 0));
    director->StartKeyFrame(bad);
    director->StartKeyFrame(std::make_shared<Probe>(&j, "after", 2));
    j.clear();
    Frames(1);  // the engine catches and logs it; the frame goes on
    EXPECT_EQ(j, (Journal{"before.Update", "bad.Update"}));
    EXPECT_TRUE(engine::Log::Contains("broken keyframe"));
    EXPECT_EQ(director->Animations().size(), 3u);
    // The pass is reusable after the failure: removals work as usual.
    director->StopKeyFrame(bad);
    j.clear();
    Frames(1);
    EXPECT_EQ(j, (Journal{"before.Update", "after.Update"}));
}

TEST_F(AnimateTest, FinishedRunsSubscribersInOrderAndWithoutThemDoesNothing) {
    MakeDirector();
    director->OnFinished(3);  // no subscribers
    std::vector<std::string> calls;
    director->Finished += AnimateEventHandler::From([&](int id) { calls.push_back("first " + std::to_string(id)); });
    director->Finished += AnimateEventHandler::From([&](int id) { calls.push_back("second " + std::to_string(id)); });
    director->OnFinished(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 6", "second 6"}));
}

// A director set to ignore the time scale moves its keyframes, by the frame delta and by the game
// clock, while the time scale is 0; one left as it is holds them still.
TEST_F(AnimateTest, ADirectorOnTheUnscaledClockMovesItsKeyframesAtTimeScaleZero) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        testsupport::ResetEngine();
        MakeDirector()->ignoreTimeScale = unscaled;
        engine::Time::SetTimeScale(0.5f);  // the scaled clock falls behind the unscaled one
        Frames(60);
        engine::Time::SetTimeScale(0.0f);
        engine::Transform* byDelta = MakeTransform("byDelta");
        engine::Transform* byClock = MakeTransform("byClock");
        director->ScaleTo(1, byDelta, engine::Vector3(2), 4.0f);  // fraction per second, by the frame delta
        // Seconds after a delay, by the game clock.
        director->ScaleTo(2, byClock, engine::Vector3(2), 0.5f, 0.25f, courier::Ease::Linear);
        Frames(10);
        EXPECT_EQ(byClock->localScale(), engine::Vector3(1)) << "still in its delay";
        Frames(50);
        EXPECT_EQ(byDelta->localScale(), engine::Vector3(unscaled ? 2.0f : 1.0f));
        EXPECT_EQ(byClock->localScale(), engine::Vector3(unscaled ? 2.0f : 1.0f));
        EXPECT_EQ(director->IsPlaying(1), !unscaled);
        EXPECT_EQ(director->IsPlaying(2), !unscaled);
        // The clocks outside the director's work stay the scaled ones.
        EXPECT_EQ(courier::AnimateTime::delta(), 0.0f);
    }
}
