// Composite and timing keyframes: sequences, groups, timed starts, waits, calls and commands.
#include "AnimateFixture.h"

#include "animate/CommandGroupKeyFrame.h"
#include "animate/DelayKeyframe.h"
#include "animate/InvokeDelagate.h"
#include "animate/MoveToKeyFrame.h"
#include "animate/ScaleToKeyFrame.h"
#include "animate/SequenceKeyFrame.h"
#include "animate/SetLocalPosition.h"
#include "animate/SetLocalScale.h"
#include "animate/SimultaneousKeyFrame.h"
#include "animate/SleepKeyFrame.h"
#include "animate/TimeKeyFrame.h"

using namespace courier;
using engine::Vector3;
using Journal = std::vector<std::string>;

namespace {

// The list is captured by reference, so it has to outlive the keyframe's last update.
// any_cast<int> throws for another payload type, so param must arrive as an int.
std::shared_ptr<InvokeDelagate> Invoke(int id, std::vector<std::pair<int, int>>& calls, int param = 0) {
    return std::make_shared<InvokeDelagate>(id, AnimateInvokeHandler::From([&calls](int i, const std::any& p) {
                                                calls.emplace_back(i, std::any_cast<int>(p));
                                            }),
                                            param);
}

}  // namespace

TEST_F(AnimateTest, ASequenceOfCommandsASleepAndACall) {
    MakeDirector();
    RecordFinished();
    engine::Transform* t = MakeTransform();
    std::vector<std::pair<int, int>> calls;
    auto group =
        std::make_shared<CommandGroupKeyFrame>(1, CommandArray{std::make_shared<SetLocalPosition>(t, Vector3(1, 2, 3)),
                                                               std::make_shared<SetLocalScale>(t, Vector3(4))});
    auto sleep = std::make_shared<SleepKeyFrame>(2, 1.0f);
    auto call = Invoke(3, calls, 42);
    director->PlaySequence(10, {group, sleep, call});
    // The commands run inside StartKeyFrame.
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t->localScale(), Vector3(4));

    Frames(1);  // the group finishes, the sleep starts
    EXPECT_EQ(finished, (std::vector<int>{1}));
    // Counts frames until the sleep's Finished: 1 s at 1/60 s each is 60, give or take one for
    // rounding and for the sleep having to pass its time, not just reach it. The cap of 200 ends
    // the loop if the event stays out.
    int frames = 0;
    while (finished.size() < 2 && frames < 200) Frames(1), ++frames;
    // The sleep runs out after 1 s of frames; the call comes at the pass after that.
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3, 42}}));
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 10}));
    EXPECT_FALSE(director->IsPlaying(10));
}

// Both probes end with their first update. For a member the sequence raises Finished first and
// calls Stop second, the reverse of what the director does with an entry of its list. When B ends,
// the sequence ends too, and the director's Stop on the sequence reaches B again before "Finished
// 10". A member's Stop must therefore bear being called twice.
TEST_F(AnimateTest, SequenceEventsComeBeforeEachMembersStopAndTheLastMemberIsStoppedTwice) {
    MakeDirector();
    Journal j;
    director->Finished += AnimateEventHandler::From([&](int id) { j.push_back("Finished " + std::to_string(id)); });
    director->PlaySequence(10, {std::make_shared<Probe>(&j, "A", 1, 1), std::make_shared<Probe>(&j, "B", 2, 1)});
    Frames(2);
    EXPECT_EQ(j, (Journal{"A.Start", "A.Update", "Finished 1", "A.Stop", "B.Start", "B.Update", "Finished 2", "B.Stop",
                          "B.Stop", "Finished 10"}));
}

TEST_F(AnimateTest, SequencesReplaceEachOtherWholeAndLeaveTheirMemberWhereItIs) {
    MakeDirector();
    RecordFinished();
    Journal j;
    // No id is given, so both sequences carry -1 and count as equal. Being replaced raises no
    // Finished and gives the current member no Stop, so cleanup kept in a member's Stop does not
    // run here.
    auto first = director->PlaySequence({std::make_shared<Probe>(&j, "a", 1), std::make_shared<Probe>(&j, "b", 2)});
    auto second = director->PlaySequence({std::make_shared<Probe>(&j, "c", 3)});
    EXPECT_EQ(j, (Journal{"a.Start", "c.Start"}));  // both id -1: the first goes, a is not stopped
    EXPECT_FALSE(director->IsPlaying(*first));
    EXPECT_TRUE(finished.empty());

    // A move on the transform that a sequence member is moving replaces the whole sequence.
    engine::Transform* t = MakeTransform();
    auto member = std::make_shared<MoveToKeyFrame>(5, t, Vector3(10, 0, 0), 1);
    auto seq = director->PlaySequence(20, {member, std::make_shared<Probe>(&j, "after", 6)});
    Frames(10);
    const Vector3 reached = t->localPosition();
    // The sequence answers IsEqual through its current member, and two moves match on their
    // transform whatever their ids, so move 7 replaces sequence 20.
    auto mover = director->MoveTo(7, t, Vector3(0, 3, 0), 1);
    EXPECT_FALSE(director->IsPlaying(*seq));
    EXPECT_TRUE(director->IsPlaying(*mover));
    EXPECT_EQ(mover->StartPos, reached);
}

TEST_F(AnimateTest, StopSequenceEndsOnlyTheFirstSequenceWhoseMemberFinishes) {
    MakeDirector();
    RecordFinished();
    Journal j;
    auto slow =
        director->PlaySequence(1, {std::make_shared<Probe>(&j, "slow", 11, 3), std::make_shared<Probe>(&j, "x", 12)});
    auto quick =
        director->PlaySequence(2, {std::make_shared<Probe>(&j, "quick", 21, 1), std::make_shared<Probe>(&j, "y", 22)});
    // The flag is static and names no sequence: the first one whose member finishes takes it and
    // clears it. slow is updated earlier in the pass but has used only one of its three updates,
    // so quick, done after one, is the one that ends.
    Animate::StopSequence = true;
    Frames(1);  // quick's member finishes first: quick ends there, y never starts
    EXPECT_FALSE(Animate::StopSequence);
    EXPECT_EQ(finished, (std::vector<int>{21, 2}));
    EXPECT_TRUE(director->IsPlaying(1));
    Frames(2);  // slow goes on into x
    EXPECT_TRUE(director->IsPlaying(1));
    EXPECT_EQ(j.back(), "x.Start");
    EXPECT_EQ(std::count(j.begin(), j.end(), "y.Start"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "quick.Stop"), 2);
}

TEST_F(AnimateTest, SequenceEqualityByIdOrByItsCurrentMember) {
    engine::Transform* t = MakeTransform();
    SequenceKeyFrame seq(
        4, {std::make_shared<MoveToKeyFrame>(1, t, Vector3(1), 1), std::make_shared<DelayKeyframe>(2, 1)});
    seq.Start();
    EXPECT_TRUE(seq.IsEqual(SequenceKeyFrame(4, {})));
    EXPECT_FALSE(seq.IsEqual(SequenceKeyFrame(5, {})));
    EXPECT_TRUE(seq.IsEqual(MoveToKeyFrame(9, t, Vector3(0), 1)));
    // The index is set by hand to move the comparison on. Member 1 is a delay, which matches
    // nothing; 2 is past the last member, where the answer has to be false without reading the
    // array.
    seq.index = 1;
    EXPECT_FALSE(seq.IsEqual(MoveToKeyFrame(9, t, Vector3(0), 1)));
    seq.index = 2;
    EXPECT_FALSE(seq.IsEqual(MoveToKeyFrame(9, t, Vector3(0), 1)));

    SequenceKeyFrame empty(6, {});
    empty.Start();  // starts nothing
    EXPECT_FALSE(empty.Update());
}

TEST_F(AnimateTest, ATimedKeyframeStartsItsChildAfterTheWaitAndFinishesWithIt) {
    MakeDirector();
    RecordFinished();
    std::vector<std::pair<int, int>> calls;
    auto timed = director->PlayTimeKeyFrame(8, 2, Invoke(3, calls));
    // A wait of 2 s takes about 120 passes; 500 only bounds the loop. Started turns true in the
    // pass where Elapsed first exceeds 2, at most one frame late, and 1.5 / 60 allows that frame
    // plus half a one for rounding.
    int passes = 0;
    while (!timed->Started && passes < 500) Frames(1), ++passes;
    EXPECT_GT(timed->Elapsed, 2.0f);
    EXPECT_LE(timed->Elapsed, 2.0f + 1.5f / 60);
    EXPECT_TRUE(calls.empty());  // its first update comes in the next pass
    Frames(1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(finished, (std::vector<int>{8}));  // nothing for the child
}

TEST_F(AnimateTest, ATimedKeyframeTakesOutTheChildsRivalButNotItself) {
    MakeDirector();
    engine::Transform* t = MakeTransform();
    // At a speed of 0.01 the rival is far from done after the six frames played here, so only the
    // child's start can take it out.
    auto rival = director->MoveTo(1, t, Vector3(5, 0, 0), 0.01f);
    auto child = std::make_shared<MoveToKeyFrame>(2, t, Vector3(0, 5, 0), 60);
    // The timed keyframe counts as equal to its child: it stands for it in the director's list.
    auto timed = std::make_shared<TimeKeyFrame>(3, 0.05f, child);
    EXPECT_TRUE(timed->IsEqual(*child));
    EXPECT_TRUE(timed->IsEqual(TimeKeyFrame(4, 9, child)));
    director->StartKeyFrame(timed);
    // A scale is no rival of the move on the same transform. The chain is one link longer here:
    // the sequence asks its timed member, which asks its child, so the sequence also counts as
    // equal to the scale being started.
    auto inSequence = director->PlaySequence(
        9, {std::make_shared<TimeKeyFrame>(5, 0.05f, std::make_shared<ScaleToKeyFrame>(6, t, Vector3(2), 60))});
    // 0.05 s is three frames of 1/60 s; the fourth makes sure the wait is over whichever way the
    // sum rounds.
    Frames(4);
    EXPECT_FALSE(director->IsPlaying(*rival));  // stopped when the child's time came
    EXPECT_TRUE(director->IsPlaying(*timed));   // the search did not find the timed keyframe itself
    Frames(2);
    // Both children were advanced: neither timed keyframe, nor the sequence holding one, was taken
    // for its child's rival.
    EXPECT_EQ(t->localPosition(), Vector3(0, 5, 0));
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_FALSE(director->IsPlaying(*inSequence));
    EXPECT_FALSE(director->IsPlaying(3));
}

TEST_F(AnimateTest, SleepAndDelayDifferAtTheExactEnd) {
    SleepKeyFrame sleep(1, 1);
    DelayKeyframe delay(2, 1);
    sleep.Start();
    delay.Start();
    // Steps of 0.5 add up to 1 without rounding, so the second update hits the boundary itself.
    // The sleep ends only above its time, here at 1.5; the delay ends on reaching it.
    SetDelta(0.5f);
    EXPECT_TRUE(sleep.Update());
    EXPECT_TRUE(delay.Update());
    EXPECT_TRUE(sleep.Update());   // exactly 1: still sleeping
    EXPECT_FALSE(delay.Update());  // exactly 1: done
    EXPECT_FALSE(sleep.Update());
    // Neither kind matches even itself, so the director lets several of them run side by side.
    EXPECT_FALSE(sleep.IsEqual(sleep));
    EXPECT_FALSE(delay.IsEqual(delay));
}

TEST_F(AnimateTest, InvokeCallsOnceAndCommandsSkipAGoneTransform) {
    std::vector<std::pair<int, int>> calls;
    auto call = Invoke(7, calls, 3);
    call->Start();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(call->Update());
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, 3}}));

    engine::Transform* t = MakeTransform();
    CommandGroupKeyFrame group(1, {std::make_shared<SetLocalPosition>(t, Vector3(1))});
    // The destroy takes effect with the next frame, hence the frame before Start. The command was
    // built while the transform lived and has to notice on its own that it is gone.
    engine::Destroy(&t->gameObject());
    Frames(1);
    group.Start();  // nothing to set, nothing fails
    EXPECT_FALSE(group.Update());
    EXPECT_FALSE(group.IsEqual(group));
}

TEST_F(AnimateTest, ASimultaneousGroupPlaysItsMembersSideBySide) {
    MakeDirector();
    RecordFinished();
    Journal j;
    // a ends in the first frame, b in the third. Only b has a key, so the keyed twin below can
    // match the group through b alone.
    auto a = std::make_shared<Probe>(&j, "a", 1, 1);
    auto b = std::make_shared<Probe>(&j, "b", 2, 3, 5);
    auto group = std::make_shared<SimultaneousKeyFrame>(30, KeyFrameArray{a, b});
    director->StartKeyFrame(group);
    EXPECT_EQ(j, (Journal{"a.Start", "b.Start"}));
    EXPECT_TRUE(group->IsEqual(SimultaneousKeyFrame(30, {})));
    EXPECT_TRUE(group->IsEqual(Probe(nullptr, "twin", 0, -1, 5)));  // b still plays
    // One pass advances both members. The group raises Finished for each as it ends and ends
    // itself with the last: frame 1 gives 1, frame 3 gives 2 and then 30.
    Frames(1);
    EXPECT_EQ(finished, (std::vector<int>{1}));
    Frames(2);
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 30}));
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.Stop"), 0);  // members that end are dropped, not stopped
    EXPECT_FALSE(group->IsEqual(Probe(nullptr, "twin", 0, -1, 5)));
}
