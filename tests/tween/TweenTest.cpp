// Tween timing, clocks, loops, completion calls, replacement and stopping.
#include "TweenFixture.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace engine;

namespace {

// One pairing of a tween's clock with the global time scale; the name goes into the failure trace.
struct ClockCase {
    const char* name;
    bool ignoreTimeScale;
    float timeScale;
};

// "scaled at 0" is the hard case: that clock never advances, yet a tween of zero duration must
// still finish.
const ClockCase kClocks[] = {
    {"scaled at 1", false, 1.0f},
    {"scaled at 0", false, 0.0f},
    {"unscaled at 1", true, 1.0f},
    {"unscaled at 0", true, 0.0f},
};

}  // namespace

TEST_F(TweenTest, ZeroDurationSetsTargetOnNextFrameThenCompletesOnAnyClock) {
    for (const ClockCase& c : kClocks) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        GameObject* go = GameObject::Create("button");
        int completed = 0;
        TweenArgs a;
        a.duration = 0.0f;
        a.ignoreTimeScale = c.ignoreTimeScale;
        a.onCompleteCall = [&] {
            // The final value is in place before the completion runs.
            EXPECT_EQ(go->transform().localScale(), Vector3(3, 1.5f, 1));
            ++completed;
        };
        ASSERT_TRUE(Tween::ScaleTo(go, Vector3(3, 1.5f, 1), a));
        // Starting a tween doesn't touch the object; the value is applied by the tween phase of a
        // frame.
        EXPECT_EQ(go->transform().localScale(), Vector3(1));  // not at once
        EXPECT_EQ(Tween::Count(go), 1);

        FrameLoop::RunFrame(1.0f / 60.0f);
        EXPECT_EQ(go->transform().localScale(), Vector3(3, 1.5f, 1));
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(Tween::Count(), 0);
        // Extra frames would expose a completion that fires again.
        FrameLoop::RunFrames(3);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, StartedDuringUpdateAppliesInTheSameFrame) {
    // Screens start tweens from touch handlers inside Update; the tween phase follows in that frame.
    struct Starter : Component {
        void Update() override {
            // True in the second RunFrame below, so the first frame serves as the unchanged
            // reference.
            if (Time::frameCount() == 2) {
                TweenArgs a;
                a.duration = 0;
                Tween::ScaleTo(&gameObject(), 2.0f, a);
            }
        }
    };
    GameObject* go = GameObject::Create("button");
    go->AddComponent<Starter>();
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(go->transform().localScale(), Vector3(1));
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(go->transform().localScale(), Vector3(2));
}

TEST_F(TweenTest, IgnoringTimeScaleMovesWhilePausedAndScaledTweenWaits) {
    GameObject* popup = GameObject::Create("popupSettings");
    GameObject* prop = GameObject::Create("prop");
    // Height starts at 0, so halfway to 0.55 is 0.275 after 0.1 of the 0.2 s.
    popup->transform().SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
    Time::SetTimeScale(0.0f);

    TweenArgs open = Linear(0.2f);
    open.ignoreTimeScale = true;
    int opened = 0;
    open.onCompleteCall = [&] { ++opened; };
    Tween::ScaleTo(popup, TweenAxis::Y, 0.55f, open);
    Tween::MoveTo(prop, TweenAxis::Z, -79.0f, Linear(3.0f));

    FrameLoop::RunFrames(6);  // 0.1 s
    EXPECT_NEAR(popup->transform().localScale().y, 0.275f, 1e-4f);
    EXPECT_EQ(popup->transform().localScale().x, 1.0f);  // other axes untouched
    FrameLoop::RunFrames(6);
    EXPECT_FLOAT_EQ(popup->transform().localScale().y, 0.55f);
    EXPECT_EQ(opened, 1);

    // Longer than the prop's 3 s tween, which would have ended by now had it used the unscaled
    // clock.
    RunSeconds(5.0f);
    EXPECT_EQ(prop->transform().position().z, 0.0f);
    EXPECT_EQ(Tween::Count(prop), 1);

    Time::SetTimeScale(1.0f);
    RunSeconds(1.5f);
    // Half of 3 s gives -79 * 0.5 = -39.5, so none of the paused time was counted.
    EXPECT_NEAR(prop->transform().position().z, -39.5f, 1e-3f);
}

// The start value is read when the delay ends, not when MoveTo is called.
TEST_F(TweenTest, DelayWaitsOnTheTweensClockAndStartsFromWhereTheObjectIsThen) {
    GameObject* go = GameObject::Create("frame");
    TweenArgs a = Linear(1.0f);
    a.delay = 0.5f;
    Tween::MoveTo(go, TweenAxis::X, 10.0f, a);
    RunSeconds(0.25f);
    EXPECT_EQ(go->transform().position().x, 0.0f);
    go->transform().SetPosition(Vector3(4, 0, 0));  // moved while the tween waits
    RunSeconds(0.25f);
    EXPECT_NEAR(go->transform().position().x, 4.0f, 1e-4f);
    RunSeconds(0.5f);
    // From 4, halfway to 10 is 4 + 6 * 0.5 = 7. A start value taken at the call would give 5.
    EXPECT_NEAR(go->transform().position().x, 7.0f, 1e-3f);
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 10.0f);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, PingPongGoesBackAndForthForeverWithoutCompleting) {
    GameObject* go = GameObject::Create("truck");
    TweenArgs a = Linear(1.0f);
    a.pingPong = true;
    int completed = 0;
    a.onCompleteCall = [&] { ++completed; };
    Tween::MoveTo(go, TweenAxis::Z, 10.0f, a);

    // A full swing takes 2 s, one out and one back. The checks fall at 0.5, 1, 1.5, 2, 2.25 and 3
    // s, so 2.25 s is a quarter of the way into the second swing.
    const struct {
        float seconds;  // time since the previous check
        float z;
    } checks[] = {{0.5f, 5}, {0.5f, 10}, {0.5f, 5}, {0.5f, 0}, {0.25f, 2.5f}, {0.75f, 10}};
    float t = 0;
    for (const auto& c : checks) {
        RunSeconds(c.seconds);
        t += c.seconds;
        SCOPED_TRACE(t);
        EXPECT_NEAR(go->transform().position().z, c.z, 1e-3f);
    }
    // 600 s are 300 whole swings, so the position must match the last check at z = 10. The
    // tolerance is wider because 36000 frame steps add up rounding error.
    RunSeconds(600.0f);  // ten minutes later it is still swinging, on the same beat
    EXPECT_NEAR(go->transform().position().z, 10.0f, 1e-2f);
    RunSeconds(1.0f);
    EXPECT_NEAR(go->transform().position().z, 0.0f, 1e-2f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(go), 1);

    Time::SetTimeScale(0.0f);  // follows the time scale: the pause holds it still
    const float held = go->transform().position().z;
    RunSeconds(0.5f);
    EXPECT_EQ(go->transform().position().z, held);
}

// With start and target equal, interpolation must return exactly that value; the comparison has no
// tolerance, so any rounding drift would fail.
TEST_F(TweenTest, PingPongFromItsOwnTargetStaysPut) {
    GameObject* go = GameObject::Create("truck");
    go->transform().SetPosition(Vector3(1, 2, -79));
    TweenArgs a = Linear(3.0f);
    a.pingPong = true;
    Tween::MoveTo(go, TweenAxis::Z, -79.0f, a);
    // 8 * 0.7 = 5.6 s, which takes the tween past its turning point at 3 s.
    for (int i = 0; i < 8; ++i) {
        RunSeconds(0.7f);
        EXPECT_EQ(go->transform().position(), Vector3(1, 2, -79));
    }
}

TEST_F(TweenTest, NamedCompletionGetsItsArgumentOnceAfterTheFinalValue) {
    GameObject* go = GameObject::Create("popupGameMode");
    Listener* l = GameObject::Create("scriptObject")->AddComponent<Listener>();
    // Runs at the end of the scale tween and checks from inside the call that the final height is
    // already set.
    l->RegisterOperation("Check", [&](const std::any&) { EXPECT_FLOAT_EQ(go->transform().localScale().y, 0.0f); });

    TweenArgs withArg = Linear(0.15f);
    withArg.onCompleteTarget = l;
    withArg.onComplete = "OnDone";
    // Must be an int: Listener reads it with std::any_cast<int>, which throws for another type.
    withArg.onCompleteArgument = 7;
    Tween::MoveTo(go, TweenAxis::X, 3.0f, withArg);

    TweenArgs noArg = Linear(0.15f);
    noArg.onCompleteTarget = l;
    noArg.onComplete = "Check";
    Tween::ScaleTo(go, TweenAxis::Y, 0.0f, noArg);

    // 0.15 s is 9 frames, so after 8 nothing may have been called and the ninth completes both
    // tweens.
    FrameLoop::RunFrames(8);
    EXPECT_TRUE(l->calls.empty());
    FrameLoop::RunFrames(1);
    EXPECT_EQ(l->calls, std::vector<int>{7});
    FrameLoop::RunFrames(30);
    EXPECT_EQ(l->calls, std::vector<int>{7});
}

TEST_F(TweenTest, CompletionOnADestroyedComponentIsNotCalled) {
    GameObject* go = GameObject::Create("frame");
    GameObject* owner = GameObject::Create("panel");
    // Kept outside the listener, which dies with its owner; reading l->calls after that would
    // touch freed memory.
    std::vector<int> calls;
    Listener* l = owner->AddComponent<Listener>(&calls);
    int plain = 0;
    TweenArgs a = Linear(0.1f);
    a.onCompleteTarget = l;
    a.onComplete = "OnDone";
    a.onCompleteCall = [&] { ++plain; };
    Tween::MoveTo(go, TweenAxis::X, 50.0f, a);
    // The pointer in onCompleteTarget now refers to a component that will be gone when the tween
    // ends, so the completion has to notice that instead of calling through it.
    Destroy(owner);
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 50.0f);  // the tween itself runs to its end
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(plain, 1);  // the engine-side completion does not depend on the component
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsSilently) {
    GameObject* go = GameObject::Create("popupLoading");
    // Sits on another object, so it outlives the tween's target and would record a completion if
    // one came.
    Listener* l = GameObject::Create("menu")->AddComponent<Listener>();
    TweenArgs a = Linear(1.0f);
    a.onCompleteTarget = l;
    a.onComplete = "OnDone";
    Tween::ScaleTo(go, TweenAxis::Y, 1.0f, a);
    RunSeconds(0.5f);
    Destroy(go);
    // Destroy is deferred, so the tween is still counted until the frame below has run.
    EXPECT_EQ(Tween::Count(), 1);
    FrameLoop::RunFrame(1.0f / 60.0f);  // destroyed at the end of this frame
    EXPECT_EQ(Tween::Count(), 0);
    RunSeconds(1.0f);
    EXPECT_TRUE(l->calls.empty());
}

TEST_F(TweenTest, UnknownOperationIsLoggedAndOthersGoOn) {
    GameObject* go = GameObject::Create("o");
    Listener* l = go->AddComponent<Listener>();
    TweenArgs a;
    a.duration = 0;
    a.onCompleteTarget = l;
    // Listener registers just "OnDone", so the lookup fails. That must end in a log line, not in
    // an exception out of RunFrame.
    a.onComplete = "NoSuchThing";
    Tween::ScaleTo(go, 2.0f, a);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Log::Contains("no operation named NoSuchThing"));
}

// All three tweens end in the same frame, and the healthy one is started last. An exception that
// escaped a completion would cut the phase short and lose its final value and call.
TEST_F(TweenTest, ThrowingCompletionIsLoggedAndTheOtherTweensFinish) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Listener* l = b->AddComponent<Listener>();
    l->RegisterOperation("Boom", [](const std::any&) { throw std::runtime_error("popup missing"); });

    TweenArgs first = Linear(0.1f);
    first.onCompleteTarget = l;
    first.onComplete = "Boom";
    TweenArgs plainThrow = Linear(0.1f);
    plainThrow.onCompleteCall = [] { throw std::runtime_error("engine side"); };
    TweenArgs last = Linear(0.1f);
    last.onCompleteTarget = l;
    last.onComplete = "OnDone";
    last.onCompleteArgument = 2;

    Tween::ScaleTo(a, 2.0f, first);
    Tween::MoveTo(a, Vector3(1, 1, 1), plainThrow);
    Tween::ScaleTo(b, 3.0f, last);
    RunSeconds(0.2f);
    EXPECT_TRUE(Log::Contains("popup missing"));
    EXPECT_TRUE(Log::Contains("engine side"));
    EXPECT_EQ(b->transform().localScale(), Vector3(3));
    EXPECT_EQ(l->calls, std::vector<int>{2});
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameProperty) {
    GameObject* page = GameObject::Create("page0");
    int turns = 0;
    // Declared before the outgoing tween because that one's completion captures it by reference
    // and starts it later.
    TweenArgs back = Linear(0.5f);
    back.onCompleteCall = [&] { ++turns; };
    TweenArgs out = Linear(0.5f);
    out.onCompleteCall = [&] {
        ++turns;
        // Started while the old tween on the same axis is still completing. The new one must
        // neither be refused nor be removed together with the old.
        Tween::MoveTo(page, TweenAxis::X, 0.0f, back);
    };
    Tween::MoveTo(page, TweenAxis::X, -20.0f, out);
    RunSeconds(0.5f);
    EXPECT_EQ(turns, 1);
    EXPECT_FLOAT_EQ(page->transform().position().x, -20.0f);
    // The finished tween is gone and the one started by its completion is the single one left.
    EXPECT_EQ(Tween::Count(page), 1);
    RunSeconds(0.25f);
    // From -20 to 0, half of 0.5 s gives -10. One frame is worth 20 / 30 = 0.67, so the return
    // tween gained no progress in the frame that started it.
    EXPECT_NEAR(page->transform().position().x, -10.0f, 1e-3f);
    RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(page->transform().position().x, 0.0f);
    EXPECT_EQ(turns, 2);
}

TEST_F(TweenTest, NewTweenOfTheSamePropertyReplacesTheOldWithoutItsCompletion) {
    GameObject* go = GameObject::Create("btnPlay");
    int oldDone = 0, newDone = 0;
    TweenArgs slow = Linear(1.0f);
    slow.onCompleteCall = [&] { ++oldDone; };
    Tween::ScaleTo(go, Vector3(4, 1.25f, 1), slow);
    RunSeconds(0.5f);

    TweenArgs quick = Linear(0.25f);
    quick.onCompleteCall = [&] { ++newDone; };
    Tween::ScaleTo(go, TweenAxis::Y, 2.0f, quick);  // overlaps on y: replaces the whole old tween
    EXPECT_EQ(Tween::Count(go), 1);
    // Read after the replacement: x has stopped halfway, at 1 + (4 - 1) * 0.5 = 2.5, and must stay
    // there.
    const Vector3 at = go->transform().localScale();
    // Outlasts both the 0.5 s the old tween had left and the 0.25 s of the new one.
    RunSeconds(1.5f);
    EXPECT_EQ(oldDone, 0);
    EXPECT_EQ(newDone, 1);
    EXPECT_EQ(go->transform().localScale(), Vector3(at.x, 2.0f, at.z));
}

// Tweens collide only when they share an object, a property and an axis; these four don't overlap,
// so none replaces another.
TEST_F(TweenTest, TweensOfOtherAxesOrPropertiesRunSideBySide) {
    GameObject* go = GameObject::Create("o");
    int done = 0;
    TweenArgs a = Linear(0.5f);
    a.onCompleteCall = [&] { ++done; };
    Tween::MoveTo(go, TweenAxis::X, 5.0f, a);
    Tween::MoveTo(go, TweenAxis::Z, -5.0f, a);
    Tween::ScaleTo(go, 2.0f, a);
    Tween::RotateTo(go, TweenAxis::Y, 90.0f, a);
    EXPECT_EQ(Tween::Count(go), 4);
    RunSeconds(0.5f);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(go->transform().position(), Vector3(5, 0, -5));
    EXPECT_EQ(go->transform().localScale(), Vector3(2));
    EXPECT_NEAR(go->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TweenTest, StopEndsTweensWithoutCompletion) {
    GameObject* go = GameObject::Create("o");
    GameObject* other = GameObject::Create("other");
    int done = 0;
    TweenArgs a = Linear(0.5f);
    a.onCompleteCall = [&] { ++done; };
    Tween::MoveTo(go, Vector3(1, 2, 3), a);
    Tween::ScaleTo(go, 2.0f, a);
    Tween::ScaleTo(other, 2.0f, a);
    RunSeconds(0.25f);

    // Stop returns how many tweens it ended: the scale tween here, then the remaining move, then 0
    // with nothing left.
    EXPECT_EQ(Tween::Stop(go, TweenProperty::Scale), 1);
    EXPECT_EQ(Tween::Count(go, TweenProperty::Scale), 0);
    EXPECT_EQ(Tween::Count(go, TweenProperty::Position), 1);
    EXPECT_EQ(Tween::Stop(go), 1);
    EXPECT_EQ(Tween::Stop(go), 0);
    EXPECT_EQ(Tween::Count(), 1);
    const Vector3 held = go->transform().position();
    RunSeconds(0.5f);
    // A stopped tween leaves the object where it was, without jumping to the start or the target.
    EXPECT_EQ(go->transform().position(), held);
    EXPECT_EQ(done, 1);  // only `other`
}

TEST_F(TweenTest, InstallTwiceOrAfterClearedHooksRunsOnePhasePerFrame) {
    // SetUp has already installed the phase once, so these are the second and third calls.
    Tween::Install();
    Tween::Install();
    GameObject* go = GameObject::Create("o");
    Tween::MoveTo(go, TweenAxis::X, 1.0f, Linear(1.0f));
    RunSeconds(0.5f);
    // A phase that ran twice per frame would have reached 1.0 by now.
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-4f);

    FrameLoop::ClearHooks();
    RunSeconds(0.25f);
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-4f);  // no hook, no movement
    Tween::Install();
    RunSeconds(0.25f);
    // 0.25 s of movement on top of 0.5. The time spent without a hook is not caught up, though the
    // tween itself survived.
    EXPECT_NEAR(go->transform().position().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, EasesHitTheirEndsAndKnownMidpoints) {
    // Out back is in back mirrored, 1 - f(1 - t), so at the midpoint 1 - (-0.0876975) = 1.0876975.
    const struct {
        const char* name;
        TweenEase ease;
        float mid;
    } cases[] = {
        {"linear", TweenEase::Linear, 0.5f},
        {"out expo (default)", TweenEase::Default, 0.96875f},  // 1 - 2^-5
        {"in back", TweenEase::InBack, -0.0876975f},
        {"out back", TweenEase::OutBack, 1.0876975f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tween::Evaluate(c.ease, 0.0f), 0.0f);
        // The plain exponential 1 - 2^(-10t) gives only 0.99902 at t = 1, so the end has to be
        // exact by itself; otherwise an object would stop short of its target.
        EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5f), c.mid, 1e-5f);

        // Through the frame loop: the midpoint on the way, the exact target at the end.
        SceneManager::Reset();
        GameObject* go = GameObject::Create("camera");
        TweenArgs a;
        a.duration = 0.6f;
        a.ease = c.ease;
        Tween::MoveTo(go, TweenAxis::Z, 10.0f, a);
        RunSeconds(0.3f);
        // 18 of 36 frames. For in back this is 10 * -0.0876975 = -0.877, on the far side of the
        // start.
        EXPECT_NEAR(go->transform().position().z, 10.0f * c.mid, 1e-3f);
        RunSeconds(0.3f);
        // Compared without tolerance: the last frame sets the target itself, not an interpolated
        // value near it.
        EXPECT_EQ(go->transform().position().z, 10.0f);
    }
    EXPECT_EQ(TweenArgs().ease, TweenEase::OutExpo);
}

// The back curve bottoms out at about -0.1 near t = 0.42. Sampling in steps of 0.01 comes close
// enough for the tolerance.
TEST_F(TweenTest, InBackDipsBelowTheStartBeforeRising) {
    float lowest = 1.0f;
    for (int i = 0; i <= 100; ++i) lowest = std::min(lowest, Tween::Evaluate(TweenEase::InBack, i / 100.0f));
    EXPECT_NEAR(lowest, -0.1f, 2e-3f);
}

TEST_F(TweenTest, ValueTweenFeedsItsCallbackAndEndsWithItsOwner) {
    GameObject* owner = GameObject::Create("camera");
    std::vector<float> seen;
    TweenArgs a = Linear(0.2f);
    Tween::ValueTo(owner, 23.0f, 90.0f, [&](float v) { seen.push_back(v); }, a, "pitch");
    RunSeconds(0.1f);
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    // 23 + (90 - 23) * 0.5 = 56.5.
    EXPECT_NEAR(seen.back(), 56.5f, 1e-3f);
    RunSeconds(0.1f);
    EXPECT_EQ(seen.back(), 90.0f);
    EXPECT_EQ(Tween::Count(), 0);

    // A second value tween of the same name replaces the first; another name does not.
    float pitch = 0, other = 0;
    Tween::ValueTo(owner, 0.0f, 1.0f, [&](float v) { pitch = v; }, Linear(1.0f), "pitch");
    Tween::ValueTo(owner, 0.0f, 1.0f, [&](float v) { other = v; }, Linear(1.0f), "zoom");
    // Writes the same variable as the first "pitch" tween but heads for -1, so the sign below
    // shows which of the two is running.
    Tween::ValueTo(owner, 0.0f, -1.0f, [&](float v) { pitch = v; }, Linear(1.0f), "pitch");
    EXPECT_EQ(Tween::Count(owner), 2);
    RunSeconds(0.5f);
    EXPECT_NEAR(pitch, -0.5f, 1e-3f);
    EXPECT_NEAR(other, 0.5f, 1e-3f);

    Destroy(owner);
    FrameLoop::RunFrame(1.0f / 60.0f);
    // Read after the frame that destroys the owner, since the tween may still have been updated
    // within it.
    const float held = other;
    RunSeconds(0.5f);
    EXPECT_EQ(other, held);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, ThrowingValueCallbackStopsOnlyThatTween) {
    GameObject* owner = GameObject::Create("o");
    int calls = 0;
    Tween::ValueTo(owner, 0, 1, [&](float) { ++calls; throw std::runtime_error("bad field"); }, Linear(1.0f));
    Tween::MoveTo(owner, TweenAxis::X, 1.0f, Linear(1.0f));
    RunSeconds(1.0f);
    // One call in 60 frames: the tween is dropped at its first exception rather than called and
    // logged again in each frame.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Log::Contains("bad field"));
    EXPECT_FLOAT_EQ(owner->transform().position().x, 1.0f);
}

TEST_F(TweenTest, BadInputIsRefusedOrCorrectedWithALogLine) {
    GameObject* go = GameObject::Create("o");
    EXPECT_FALSE(Tween::ScaleTo(nullptr, 1.0f, Linear(1)));
    EXPECT_TRUE(Log::Contains("Tween.ScaleTo: no target object"));
    // Refused before it is stored; a NaN let through would end up in the object's position.
    EXPECT_FALSE(Tween::MoveTo(go, TweenAxis::X, std::numeric_limits<float>::quiet_NaN(), Linear(1)));
    EXPECT_EQ(Tween::Count(), 0);

    // A negative duration is taken as 0; a loop of no length runs once.
    int done = 0;
    TweenArgs negative = Linear(-1.0f);
    negative.onCompleteCall = [&] { ++done; };
    EXPECT_TRUE(Tween::ScaleTo(go, 2.0f, negative));
    TweenArgs emptyLoop;
    emptyLoop.duration = 0;
    emptyLoop.pingPong = true;
    emptyLoop.onCompleteCall = [&] { ++done; };
    EXPECT_TRUE(Tween::MoveTo(go, Vector3(1, 0, 0), emptyLoop));
    // No frame has run yet, so both warnings come from the call that starts the tween.
    EXPECT_TRUE(Log::Contains("duration -1"));
    EXPECT_TRUE(Log::Contains("back-and-forth loop needs a positive finite duration"));
    FrameLoop::RunFrame(1.0f / 60.0f);
    // One frame completes both, the corrected duration as well as the loop that would otherwise
    // never end.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(go->transform().localScale(), Vector3(2));
    EXPECT_EQ(go->transform().position(), Vector3(1, 0, 0));

    TweenArgs orphan = Linear(0);
    // A name without a component to call it on. The line is logged at the start, not when the
    // tween ends.
    orphan.onComplete = "OnDone";
    Tween::ScaleTo(go, 1.0f, orphan);
    EXPECT_TRUE(Log::Contains("has no target component"));
}

TEST_F(TweenTest, ShutdownDropsEveryTweenWithoutCompletion) {
    GameObject* go = GameObject::Create("o");
    int done = 0;
    TweenArgs a = Linear(0.2f);
    a.onCompleteCall = [&] { ++done; };
    Tween::ScaleTo(go, 2.0f, a);
    Tween::ValueTo(nullptr, 0, 1, [](float) {}, a);
    Tween::Shutdown();
    EXPECT_EQ(Tween::Count(), 0);
    // Puts the phase back, so that the still object below proves the tweens are gone and not
    // merely that no hook was running.
    Tween::Install();
    RunSeconds(0.5f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(go->transform().localScale(), Vector3(1));
}

TEST_F(TweenTest, ValueCallbackMayStartAndStopTweens) {
    GameObject* owner = GameObject::Create("director");
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 300; ++i) crowd.push_back(GameObject::Create("c"));  // more than the list holds
    int done = 0;
    bool spawned = false;
    TweenArgs a = Linear(0.1f);
    a.onCompleteCall = [&] { ++done; };
    // Starting 300 tweens from inside the phase makes the list grow while it is being walked, so
    // the phase can't rely on references into it across a callback. The flag matters because the
    // callback runs again in later frames and would replace the scale tweens.
    Tween::ValueTo(owner, 0, 1, [&](float) {
        if (spawned) return;
        spawned = true;
        for (GameObject* c : crowd) Tween::ScaleTo(c, 2.0f, Linear(0.1f));
    }, a);
    // Twice the 0.1 s each tween needs, which leaves time for those started along the way.
    RunSeconds(0.2f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(crowd.back()->transform().localScale(), Vector3(2));

    // Stopped by its own last update: no completion.
    TweenArgs b;
    b.duration = 0;
    b.onCompleteCall = [&] { ++done; };
    // Zero duration makes the first update the last one. The callback stops its own tween during
    // it, so the phase has to check again before it runs the completion.
    Tween::ValueTo(owner, 0, 1, [&](float) { Tween::Stop(owner); }, b);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::Count(), 0);
}
