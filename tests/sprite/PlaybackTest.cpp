// Sprite playback: looping, running out, reverse, long frames, stop signals, the per-frame callback,
// pause and resume, and play calls that have nothing to show.
#include "tests/sprite/SpriteFixture.h"

#include "engine/core/Application.h"

using namespace courier;
using courier::test::Asset;
using courier::test::Event;
using courier::test::Journal;
using J = std::vector<std::string>;

namespace {

// Drives one player at a time through Play, Stop, SetFrame, pause and resume, and checks both its
// state and the order of its signals. A Journal attached before the first call records the signals
// as text, and Take hands over the lines gathered since the last Take, so each check sees just its
// own step. Run moves time on by 0.05 s a step, so an event at 10 fps changes frame on each second
// step. The table cases build a new player for each row.
class PlaybackTest : public courier::test::SpriteTest {};

TEST_F(PlaybackTest, ALoopingEventShowsEachFrameForItsPeriodAndFinishesAtEveryWrap) {
    Animation2D* a = Player(Asset({Event(3, 10, AnimationFlags::EVENT_LOOP)}));
    Journal j;
    j.Watch(*a);
    a->Play(0);
    // The first frame is shown before the start signal goes out, so a start handler already sees
    // the right frame.
    EXPECT_EQ(j.Take(), (J{"frame 0", "start"}));
    J seen;
    for (int i = 0; i < 12; ++i) {  // 0.6 s in frames of 0.05 s
        Run(1);
        // The prefix is the step number counted from 0, so "1: frame 1" means after two steps, or
        // 0.1 s.
        for (const std::string& l : j.Take()) seen.push_back(std::to_string(i) + ": " + l);
    }
    // At a wrap the player shows frame 0 first and signals finish second, and both belong to the
    // same step.
    EXPECT_EQ(seen, (J{"1: frame 1", "3: frame 2", "5: frame 0", "5: finish", "7: frame 1", "9: frame 2",
                       "11: frame 0", "11: finish"}));
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(PlaybackTest, ANonLoopingEventThatHidesSwitchesItsObjectOffOnceItRunsOut) {
    Animation2D* a = Player(Asset({Event(3, 10, AnimationFlags::EVENT_HIDE_AFTER_STOPPED)}));
    Journal j;
    j.Watch(*a);
    a->Play(0);
    Run(4);  // 0.2 s: the last frame appears
    EXPECT_EQ(a->CurrentFrame, 2);
    EXPECT_TRUE(a->gameObject().activeSelf());
    j.Take();
    Run(1);
    EXPECT_TRUE(a->gameObject().activeSelf()) << "0.25 s: still on the last frame";
    // The last frame gets its full period too: it appears at 0.2 s and the object switches off at
    // 0.3 s.
    Run(1);  // 0.1 s after the last frame appeared
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->CurrentFrame, 2);
    EXPECT_EQ(j.Take(), (J{"finish"}));
    // An ended player sends nothing more, so finish arrives once and not on each later step.
    Run(4);
    EXPECT_TRUE(j.Take().empty());
}

TEST_F(PlaybackTest, OneLongTickAdvancesSeveralFramesAndCarriesTheRemainder) {
    Animation2D* a = Player(Asset({Event(6, 10)}));
    Journal j;
    j.Watch(*a);
    a->Play(0);
    j.Take();
    // Setting the delta by hand and calling Tick directly gives one long step, which Run's fixed
    // steps cannot. Of 0.35 s, three periods of 0.1 s are used and 0.05 s stays for the next tick.
    engine::Time::state().deltaTime = 0.35f;
    a->Tick();
    EXPECT_EQ(j.Take(), (J{"frame 1", "frame 2", "frame 3"}));
    EXPECT_NEAR(a->elapsed(), 0.05f, 1e-5f);
}

TEST_F(PlaybackTest, DirectionComesFromThePlayCallAndLoopingFromTheEvent) {
    struct Case {
        const char* what;
        AnimationFlags eventFlags;
        void (*play)(Animation2D&);
        int startFrame;
        J afterStart;  // what 0.5 s brings
        bool playingAfter;
    };
    // The type of Play's second argument picks the overload: a float such as 0.25f is the period,
    // and an int such as 2 is the start frame. In the reverse loop the wrap goes from frame 0 to
    // frame 3 at 0.4 s, followed by finish, and frame 2 comes at 0.5 s.
    const Case cases[] = {
        {"an event that holds EVENT_REVERSE starts at its last frame and stops at frame 0",
         AnimationFlags::EVENT_REVERSE, [](Animation2D& a) { a.Play(0); }, 3,
         {"frame 2", "frame 1", "frame 0", "finish"}, false},
        {"reverse flags given to the play call on a plain event", AnimationFlags::EVENT_ONCE,
         [](Animation2D& a) { a.Play(0, 0.1f, AnimationFlags::EVENT_REVERSE); }, 3,
         {"frame 2", "frame 1", "frame 0", "finish"}, false},
        {"EVENT_LOOP in the play call does not make a plain event loop", AnimationFlags::EVENT_ONCE,
         [](Animation2D& a) { a.Play(0, 0.1f, AnimationFlags::EVENT_LOOP); }, 0,
         {"frame 1", "frame 2", "frame 3", "finish"}, false},
        {"a looping event wraps backwards in reverse", AnimationFlags::EVENT_LOOP,
         [](Animation2D& a) { a.Play(0, AnimationFlags::EVENT_REVERSE | AnimationFlags::EVENT_LOOP); }, 3,
         {"frame 2", "frame 1", "frame 0", "frame 3", "finish", "frame 2"}, true},
        {"a period given to the play call replaces the event's rate", AnimationFlags::EVENT_ONCE,
         [](Animation2D& a) { a.Play(0, 0.25f); }, 0, {"frame 1", "frame 2"}, true},
        {"a start frame given to the play call", AnimationFlags::EVENT_ONCE, [](Animation2D& a) { a.Play(0, 2); }, 2,
         {"frame 3", "finish"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row sets up and tears down by hand, on top of the calls the test framework makes
        // around the whole test, so both must stand being called twice in a row.
        SetUp();
        Animation2D* a = Player(Asset({Event(4, 10, c.eventFlags)}));
        Journal j;
        j.Watch(*a);
        c.play(*a);
        EXPECT_EQ(a->CurrentFrame, c.startFrame);
        j.Take();
        Run(10);
        EXPECT_EQ(j.Take(), c.afterStart);
        EXPECT_EQ(a->IsPlaying(), c.playingAfter);
        TearDown();
    }
}

TEST_F(PlaybackTest, StopSignalsOnlyWhenAskedAndEvenWhenNotPlaying) {
    Animation2D* a = Player(Asset({Event(4, 10, AnimationFlags::EVENT_LOOP)}));
    Journal j;
    j.Watch(*a);
    // Stop signals finish even for a player that never started, so a handler cannot take finish as
    // proof that something was playing.
    a->Stop();
    EXPECT_EQ(j.Take(), (J{"finish"}));
    a->Play(0);
    j.Take();
    a->Stop(false);
    EXPECT_TRUE(j.Take().empty());
    EXPECT_FALSE(a->IsPlaying());
    // These 0.5 s would bring five frame changes if the player were still ticked.
    Run(10);
    EXPECT_TRUE(j.Take().empty()) << "a stopped player is not ticked";
    EXPECT_TRUE(AnimationContainer::Instance()->AnimationList().empty());
}

TEST_F(PlaybackTest, SetFrameShowsWithoutTouchingPlayback) {
    Animation2D* a = Player(Asset({Event(4, 10), Event(2, 10)}));
    Journal j;
    j.Watch(*a);
    a->SetFrame(2);
    // A bool as second argument turns the signal off, while an int, as in the next call, selects
    // the event as well. The form without arguments also stays silent, so two of the four calls
    // reach the journal.
    a->SetFrame(3, false);
    a->SetFrame(1, 1);
    a->SetFrame();
    EXPECT_EQ(j.Take(), (J{"frame 2", "frame 1"}));
    EXPECT_EQ(a->CurrentEvent, 1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->elapsed(), 0.0f);
}

TEST_F(PlaybackTest, ThePerFrameCallbackRunsOnAdvancesOntoItsFrameOnly) {
    Animation2D* a = Player(Asset({Event(4, 10, AnimationFlags::EVENT_LOOP)}));
    J calls;
    const auto handler = Animation2DEventHandler::From(
        [&calls](Animation2D& p) { calls.push_back("callback at " + std::to_string(p.CurrentFrame)); });
    a->Play(0);
    // Set after Play and not before, because a play call can clear the callback, as shown further
    // down.
    a->SetEvent(2, handler);
    Run(4);  // advances onto 1 and 2
    EXPECT_EQ(calls, J{"callback at 2"});
    // The callback belongs to steps from one frame to the next, so one set on frame 0 of this
    // forward loop is not reached by the wrap.
    a->SetEvent(0, handler);
    Run(4);  // 3, then the wrap to 0: no call
    EXPECT_EQ(calls.size(), 1u);
    a->SetFrame(0);
    EXPECT_EQ(calls.size(), 1u) << "SetFrame does not call it";

    a->SetEvent(2, handler);
    a->Play(0);  // a play call on a playing player stops it first, which clears the callback
    EXPECT_EQ(a->eventFrameNumber(), -100);
    // This is one full loop of four frames and passes frame 2 again, so a callback that had
    // survived would be counted.
    Run(8);
    EXPECT_EQ(calls.size(), 1u);

    // Reaching a frame whose handler is empty must do nothing; the full loop below passes frame 1
    // to prove it.
    a->SetEvent(1, Animation2DEventHandler());  // a frame number with no handler
    Run(8);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PlaybackTest, PlayFromFrameKeepsPeriodAndFlagsAndTheSafeFormClamps) {
    Animation2D* a = Player(Asset({Event(4, 10)}));
    a->Play(0, 0.5f, AnimationFlags::EVENT_REVERSE);
    // Only the frame is given; the 0.5 s period and the reverse direction carry over from the
    // earlier play call.
    a->PlayFromFrame(2);
    EXPECT_EQ(a->CurrentFrame, 2);
    EXPECT_FLOAT_EQ(a->frameTime(), 0.5f);
    EXPECT_TRUE(a->GoReverse());
    a->PlayFromFrameSafe(-5);
    EXPECT_EQ(a->CurrentFrame, 0);
    a->PlayFromFrameSafe(99);
    EXPECT_EQ(a->CurrentFrame, 3);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(PlaybackTest, ResumeRestartsFromTheEventsStartAndKeepsTheVisibilityOfThePause) {
    Animation2D* a = Player(Asset({Event(8, 10, AnimationFlags::EVENT_LOOP)}));
    a->Play(0);
    Run(10);
    ASSERT_EQ(a->CurrentFrame, 5);
    a->OnPause();
    EXPECT_TRUE(a->IsPaused());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(a->WasPlaying);
    Run(4);
    EXPECT_EQ(a->CurrentFrame, 5);
    a->OnResume();
    EXPECT_FALSE(a->IsPaused());
    EXPECT_TRUE(a->IsPlaying());
    // Resume plays the event again from its first frame and does not go on from frame 5, so a
    // caller who needs the old position has to restore it.
    EXPECT_EQ(a->CurrentFrame, 0);
    EXPECT_TRUE(a->gameObject().activeSelf());

    // A hidden, stopped player stays hidden and stopped.
    a->Stop(false);
    // Pause has to remember visibility as well as playback, or resuming would show an object that
    // was hidden before.
    a->Hide();
    a->OnPause();
    a->OnResume();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(a->IsPlaying());
    // Checked before development mode is switched on, since the pauses above would otherwise have
    // logged the same line.
    EXPECT_FALSE(engine::Log::Contains("Animation2D paused")) << "a development trace";
    engine::Application::SetDevelopmentBuild(true);
    a->OnPause();
    a->OnResume();
    EXPECT_TRUE(engine::Log::Contains("Animation2D paused"));
    EXPECT_TRUE(engine::Log::Contains("Animation2D resumed"));
}

TEST_F(PlaybackTest, ShowHideSwitchTheObjectAndTheOtherPairOnlyTheRenderer) {
    Animation2D* a = Player(Asset({Event(2, 10)}));
    auto* r = a->GetComponent<engine::Renderer>();
    a->DisableAndHide();
    EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(a->gameObject().activeSelf());
    a->EnableAndShow();
    EXPECT_TRUE(r->enabled());
    a->Hide();
    EXPECT_FALSE(a->gameObject().activeSelf());
    a->Show();
    EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(PlaybackTest, PlayCallsWithNothingToShowAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        // A null asset is a legal input: Play logs and returns, leaving the player stopped and
        // sending no signal.
        std::shared_ptr<AnimationAsset> asset;
        int event;
    };
    const Case cases[] = {
        {"no asset", nullptr, 0},
        {"an event number beyond the asset", Asset({Event(2, 10)}), 3},
        {"an event with no frames", Asset({Animation2DEvent(10, AnimationFlags::EVENT_LOOP, {})}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first and third rows expect the same log text, so a line left over from the first
        // would satisfy the third.
        SetUp();
        Animation2D* a = Player(c.asset);
        Journal j;
        j.Watch(*a);
        a->Play(c.event);
        EXPECT_FALSE(a->IsPlaying());
        EXPECT_TRUE(j.Take().empty());
        EXPECT_TRUE(engine::Log::Contains("[Animation2D] sprite: no frame 0 in event " + std::to_string(c.event)));
        // Nothing is checked after this; showing a frame that does not exist and stepping on must
        // simply not crash.
        a->SetFrame(0);
        Run(2);
        TearDown();
    }
}

TEST_F(PlaybackTest, APeriodOfZeroAdvancesOneFramePerTickInsteadOfHanging) {
    Animation2D* a = Player(Asset({Event(3, 10, AnimationFlags::EVENT_LOOP)}));
    // With a period of 0 the elapsed time always covers another frame, so advancing until it no
    // longer does would never end. One advance per tick gives frame 1, then 2, then 0.
    a->Play(0, 0.0f, AnimationFlags::EVENT_LOOP);
    Run(1);
    EXPECT_EQ(a->CurrentFrame, 1);
    Run(2);
    EXPECT_EQ(a->CurrentFrame, 0);
}

TEST_F(PlaybackTest, AutoplayPlaysTheCurrentEventWhenTheComponentStarts) {
    auto asset = Asset({Event(2, 10), Event(3, 10, AnimationFlags::EVENT_LOOP)});
    auto* go = engine::GameObject::Create("auto");
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    // The object is off while the component is added, so the asset, event and Autoplay are in
    // place before it starts. Added to an active object, it could start with none of them set.
    go->SetActive(false);
    auto* a = go->AddComponent<Animation2D>();
    a->EventsAsset = asset;
    a->CurrentEvent = 1;
    a->Autoplay = true;
    go->SetActive(true);
    Run(1);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->CurrentEvent, 1);
}

}  // namespace
