// DragObserver's per-finger events: which event goes where, for fingers, bad input and multi-touch.
#include "InputFixture.h"

#include <cmath>

using courier::DragObserver;
using courier::FingerState;
using courier::ObserverCollider;
using courier::ObserverTouch;
using J = std::vector<std::string>;

namespace {

// btn covers the screen rectangle [590, 690) x [310, 410); (100, 100) is empty space.
class TrackerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The tracker must exist before the first frame, because a target that starts without one
        // isn't registered afterwards and would take no touches.
        MakeTracker();
        btn = MakeTarget("btn", 590, 310, 100, 100);
        other = MakeTarget("other", 900, 310, 100, 100);
        Watch(btn);
        Watch(other);
        WatchNC(tracker);
        Frame();  // targets start and register
    }
    // Mutes every finger that lands: it joins a multi-touch whose events don't reach targets.
    void MuteLandings() {
        // Runs as a finger lands, before its TouchDown would go out, so the muted finger's events
        // go to the NC handlers from the start. It stays in place until a test replaces
        // DispatchDelegate.
        tracker->DispatchDelegate = courier::MultiTouchDispatchDelegate::From([this] {
            // The finger that has just landed is in no multi-touch yet, so k is a valid pool
            // index. A -1 would turn into a huge index in the cast below.
            const int k = tracker->GetFirstNonMultiTouch();
            const int idx[1] = {k};
            tracker->CreateMultiTouch(idx);
            tracker->Touches[static_cast<std::size_t>(k)].SendMessagesWhileMultiTouch = false;
        });
    }

    // Plain pointers to objects the scene owns. The test that destroys btn has to make a new one
    // before it goes on.
    ObserverCollider* btn = nullptr;
    ObserverCollider* other = nullptr;
};

// A stay and a lift need no position, so x and y may be left out.
struct Act {
    char kind;  // 'd' down, 'm' move, 's' stay, 'u' up
    float x = 0, y = 0;
};

// One finger's story and the complete journal it must produce; an additional event fails the case
// as much as a missing one.
struct OrderCase {
    const char* what;
    bool muted;
    std::vector<Act> acts;
    J expected;
};

// The target under the finger at landing gets its events until the lift, wherever the finger
// slides; a finger that landed on nothing reports to the NC handlers. The first move raises
// BeginMove, later ones Moving, and the lift adds EndMove only if there was a move. A muted finger
// reports its landing and its moves to the NC handlers, and its lift raises nothing.
TEST_F(TrackerTest, WhichEventsAFingerRaises) {
    const std::vector<OrderCase> cases = {
        {"tap on a target", false, {{'d', 640, 360}, {'u'}}, {"btn:TouchDown", "btn:TouchUp"}},
        {"held still on a target", false, {{'d', 640, 360}, {'s'}, {'s'}, {'u'}}, {"btn:TouchDown", "btn:TouchUp"}},
        {"one move on a target", false, {{'d', 640, 360}, {'m', 650, 360}, {'u'}},
         {"btn:TouchDown", "btn:BeginMove", "btn:EndMove", "btn:TouchUp"}},
        {"several moves on a target", false,
         {{'d', 640, 360}, {'m', 641, 360}, {'s'}, {'m', 642, 360}, {'m', 643, 360}, {'u'}},
         {"btn:TouchDown", "btn:BeginMove", "btn:Moving", "btn:Moving", "btn:EndMove", "btn:TouchUp"}},
        {"slides off its target and lifts far away", false, {{'d', 640, 360}, {'m', 100, 100}, {'u'}},
         {"btn:TouchDown", "btn:BeginMove", "btn:EndMove", "btn:TouchUp"}},
        {"slides onto another target", false, {{'d', 640, 360}, {'m', 950, 360}, {'m', 951, 360}, {'u'}},
         {"btn:TouchDown", "btn:BeginMove", "btn:Moving", "btn:EndMove", "btn:TouchUp"}},
        {"tap on empty space", false, {{'d', 100, 100}, {'u'}}, {"NC:NCTouchDown", "NC:NCTouchUp"}},
        {"moves on empty space", false, {{'d', 100, 100}, {'m', 110, 100}, {'m', 120, 100}, {'u'}},
         {"NC:NCTouchDown", "NC:NCBeginMove", "NC:NCMoving", "NC:NCEndMove", "NC:NCTouchUp"}},
        {"slides from empty space onto a target", false, {{'d', 100, 100}, {'m', 640, 360}, {'u'}},
         {"NC:NCTouchDown", "NC:NCBeginMove", "NC:NCEndMove", "NC:NCTouchUp"}},
        {"muted finger on a target", true, {{'d', 640, 360}, {'m', 650, 360}, {'m', 660, 360}, {'u'}},
         {"NC:NCTouchDown", "NC:NCBeginMove", "NC:NCMoving"}},
        {"muted finger held still", true, {{'d', 640, 360}, {'u'}}, {"NC:NCTouchDown"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A muting delegate from an earlier case would otherwise mute this one too.
        tracker->DispatchDelegate = {};
        if (c.muted) MuteLandings();
        journal.clear();
        touches.clear();
        for (const Act& a : c.acts) {
            switch (a.kind) {
                case 'd': Down(3, a.x, a.y); break;
                case 'm': Move(3, a.x, a.y); break;
                // A frame with nothing fed leaves the finger where it is, which must raise no
                // event.
                case 's': Frame(); break;
                case 'u': Up(3); break;
            }
        }
        EXPECT_EQ(journal, c.expected);
        // Finger 3 sits in record 0, so this also proves that the record carries the platform's id
        // and not its own index.
        for (ObserverTouch* t : touches) EXPECT_EQ(t->FingerId, 3);
        Frame();
        EXPECT_EQ(tracker->GetFirstTouch(), -1);
        // A multi-touch doesn't end with its finger's lift. Ending them all here, running or not,
        // gives the next case a free pool.
        for (auto& m : tracker->MultiTouches) tracker->EndMultiTouch(m);
    }
}

TEST_F(TrackerTest, TheRecordFollowsTheFinger) {
    Down(5, 640, 360);
    const int k = tracker->FindObserverTouch(5);
    // The result is an index into the pool, not the finger's id: finger 5 takes the first free
    // record.
    ASSERT_EQ(k, 0);
    ObserverTouch& r = tracker->Touches[0];
    EXPECT_TRUE(r.Running);
    EXPECT_EQ(r.TouchCollider.get(), btn);
    EXPECT_EQ(r.CurrentState, FingerState::FingerDown);
    EXPECT_EQ(r.SystemTouchId, 0);
    EXPECT_FALSE(r.IsPhysics);
    EXPECT_NEAR(r.StartPos.x, 0, 1e-3);  // the world point under the finger
    EXPECT_NEAR(r.StartPos.y, 0, 1e-3);
    EXPECT_EQ(tracker->FindObserverTouch(btn), 0);
    Move(5, 100, 100);
    EXPECT_EQ(r.CurrentState, FingerState::FingerMove);
    EXPECT_NEAR(r.LastPos.x, -540, 1e-3);
    // StartPos stays at the landing point while LastPos follows the finger (100 - 640 = -540).
    EXPECT_NEAR(r.StartPos.x, 0, 1e-3);
    Up(5);
    EXPECT_FALSE(r.Running);
    EXPECT_EQ(r.CurrentState, FingerState::Ended);
    // A collider in a record therefore doesn't mean the target is held; Running has to be checked
    // as well.
    EXPECT_EQ(r.TouchCollider.get(), btn);  // kept until the record is reused
}

TEST_F(TrackerTest, ASecondFingerCantPressAHeldTargetUnlessTheFirstAllowsIt) {
    Down(0, 640, 360);
    Down(1, 650, 370);
    EXPECT_EQ(journal, (J{"btn:TouchDown", "NC:NCTouchDown"}));
    // The second finger is inside the box of btn but gets no collider, so it reports as if it had
    // landed on empty space.
    EXPECT_EQ(tracker->Touches[1].TouchCollider.get(), nullptr);
    Up(0);
    Up(1);

    journal.clear();
    // The flag belongs to the first finger's record and is set while its TouchDown is raised, so
    // it is in place before the second finger lands.
    btn->TouchDown += courier::ObserverColliderTouchEventHandler::From([](ObserverTouch& t) { t.AllowManyTouches = true; });
    Down(0, 640, 360);
    Down(1, 650, 370);
    EXPECT_EQ(journal, (J{"btn:TouchDown", "btn:TouchDown"}));
}

TEST_F(TrackerTest, ANinthFingerIsIgnoredForItsWholeLife) {
    // The fingers land at x = 100 to 170 on empty space and take all eight records, one
    // NCTouchDown each.
    Frame([] {
        for (int id = 0; id < 8; ++id) engine::Input::FeedTouchDown(id, {100.0f + 10 * id, 100});
    });
    Down(8, 640, 360);
    EXPECT_EQ(journal.size(), 8u);
    Up(0);  // a record comes free, but the ninth finger never gets one
    journal.clear();
    Move(8, 650, 360);
    Up(8);
    EXPECT_TRUE(journal.empty());
    Down(9, 640, 360);  // a new finger takes the free record
    EXPECT_EQ(journal, (J{"btn:TouchDown"}));
    // Finger 9 gets record 0, the one that finger 0 gave up.
    EXPECT_EQ(tracker->FindObserverTouch(9), 0);
}

TEST_F(TrackerTest, PositionsOffTheScreenOrNotANumberAreNotHitTested) {
    // The screen is 1280 by 720, so -1 is off the left side and 721 is off the top; the other two
    // points aren't finite.
    for (engine::Vector2 p : {engine::Vector2(-1, 100), engine::Vector2(100, 721), engine::Vector2(NAN, 100),
                              engine::Vector2(100, INFINITY)}) {
        Down(0, p.x, p.y);
        // A finger that wasn't accepted when it landed isn't picked up later, even when it moves
        // onto btn.
        Move(0, 640, 360);
        Up(0);
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(tracker->GetFirstTouch(), -1);

    // Landed on the screen: the move off it is dropped, and the lift off it still ends the finger.
    Down(0, 640, 360);
    Move(0, 2000, 360);
    Up(0);
    // The dropped move raised no BeginMove, so the lift has no EndMove to send, and LastPos keeps
    // the landing point.
    EXPECT_EQ(journal, (J{"btn:TouchDown", "btn:TouchUp"}));
    EXPECT_FALSE(tracker->Touches[0].Running);
    EXPECT_NEAR(tracker->Touches[0].LastPos.x, 0, 1e-3);
}

TEST_F(TrackerTest, ATargetDestroyedWhileHeldLeavesTheFingerWithoutATarget) {
    struct Case {
        const char* what;
        bool liftInSameFrame;
        J expected;
    };
    // Once the target is gone, the rest of the touch goes to the NC handlers. In the first case
    // that starts with the move. In the second, BeginMove still reached btn, and the lift finds it
    // destroyed earlier in the same frame, so only EndMove and TouchUp change over.
    const Case cases[] = {{"destroyed, then moved and lifted", false,
                           {"btn:TouchDown", "NC:NCBeginMove", "NC:NCEndMove", "NC:NCTouchUp"}},
                          {"lifted in the frame of its destroy", true,
                           {"btn:TouchDown", "btn:BeginMove", "NC:NCEndMove", "NC:NCTouchUp"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // SetUp made the button for the first case, so only later ones need a new one. It has to
        // be watched again, and a frame has to pass so that it registers.
        if (&c != &cases[0]) {  // the last case destroyed it
            btn = MakeTarget("btn", 590, 310, 100, 100);
            Watch(btn);
            Frame();
        }
        Down(0, 640, 360);
        if (c.liftInSameFrame) {
            Move(0, 650, 360);
            Frame([this] {
                engine::Destroy(&btn->gameObject());
                engine::Input::FeedTouchUp(0);
            });
        } else {
            Frame([this] { engine::Destroy(&btn->gameObject()); });
            Move(0, 650, 360);
            Up(0);
        }
        EXPECT_EQ(journal, c.expected);
        journal.clear();
        Down(1, 640, 360);  // where btn was: empty space now
        Up(1);
        EXPECT_EQ(journal, (J{"NC:NCTouchDown", "NC:NCTouchUp"}));
        // The destroyed button has left the client list, so it can't be hit tested any more.
        EXPECT_EQ(tracker->ObserverClients().size(), 1u);  // only "other" is left
    }
}

TEST_F(TrackerTest, AHandlerThatThrowsIsLoggedAndTheFingerStillEnds) {
    btn->TouchDown += courier::ObserverColliderTouchEventHandler::From(
        [](ObserverTouch&) { throw std::runtime_error("button broke"); });
    // The exception must not leave the tracker's update: the finger has to keep its record and its
    // target, or the lift below couldn't send TouchUp and free the record.
    Down(0, 640, 360);
    Up(0);
    EXPECT_TRUE(engine::Log::Contains("button broke"));
    EXPECT_EQ(journal, (J{"btn:TouchDown", "btn:TouchUp"}));
    EXPECT_FALSE(tracker->Touches[0].Running);
}

TEST_F(TrackerTest, EventsWorkOnTheSubscribersAsTheRaiseBegan) {
    int runs = 0;
    // Kept in a variable because -= needs an equal handler to find the one to remove.
    const auto counter = courier::ObserverColliderTouchEventHandler::From([&](ObserverTouch&) { ++runs; });
    btn->TouchUp += counter;
    btn->TouchUp += counter;  // the same handler twice runs twice
    const auto late = courier::ObserverColliderTouchEventHandler::From([&](ObserverTouch&) { runs += 100; });
    // Changes the list while it is being raised. The raise works on the list as it was at the
    // start, so the removal and the addition count only from the next one.
    btn->TouchUp += courier::ObserverColliderTouchEventHandler::From([&](ObserverTouch&) {
        btn->TouchUp -= counter;
        btn->TouchUp += late;
    });
    Down(0, 640, 360);
    Up(0);
    EXPECT_EQ(runs, 2);  // the newcomer waits for the next raise
    Down(0, 640, 360);
    Up(0);
    // The first raise ran both copies of the counter and then removed one. The second runs the
    // copy that is left, adding 1, and the late handler, adding 100, which makes 103.
    EXPECT_EQ(runs, 2 + 1 + 100);
}

TEST_F(TrackerTest, FingersInTheOrderOfThePlatformsList) {
    Frame([] {
        engine::Input::FeedTouchDown(7, {100, 100});
        engine::Input::FeedTouchDown(2, {640, 360});
    });
    // Finger 7 was fed first, so it comes first in the list, takes record 0 and raises its event
    // first; the lower id of finger 2 plays no part.
    EXPECT_EQ(journal, (J{"NC:NCTouchDown", "btn:TouchDown"}));
    EXPECT_EQ(tracker->Touches[0].FingerId, 7);
    EXPECT_EQ(tracker->Touches[1].FingerId, 2);
    EXPECT_EQ(tracker->Touches[1].SystemTouchId, 1);
    EXPECT_EQ(tracker->GetNextTouch(0), 1);
    // GetNextTouch looks for a running record after the given index and answers -1 at the end, so
    // a loop over the touches ends on a negative index.
    EXPECT_EQ(tracker->GetNextTouch(1), -1);
    EXPECT_EQ(tracker->FindAvailableTouch(), 2);

    engine::Log::ClearHistory();
    tracker->DebugLog();
    EXPECT_TRUE(engine::Log::Contains("Touches: 2; MultiTouches: 0"));
}

TEST_F(TrackerTest, AMultiTouchFollowsItsMembersUntilItsOwnerEndsIt) {
    std::vector<std::string> calls;
    courier::ObserverMultiTouch* group = nullptr;
    tracker->DispatchDelegate = courier::MultiTouchDispatchDelegate::From([&] {
        // The delegate also runs for the first finger, when there is no second touch and
        // GetNextTouch gives -1; that must not go into the index list.
        if (tracker->GetNextTouch(tracker->GetFirstTouch()) < 0) return;  // wait for the second finger
        const int idx[2] = {tracker->GetFirstTouch(), tracker->GetNextTouch(tracker->GetFirstTouch())};
        group = tracker->CreateMultiTouch(idx);
        group->TouchDelegate = courier::MultiTouchDelegate::From([&](courier::ObserverMultiTouch& m) {
            // Notes which finger caused the call, and whether it was the call that opened the
            // multi-touch.
            calls.push_back(std::to_string(m.ModifiedTouch().FingerId) + (m.Start ? " start" : ""));
        });
    });
    Down(0, 100, 100);
    Down(1, 640, 360);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->TouchCount, 2);
    EXPECT_EQ(tracker->FindObserverMultiTouch(0), 0);
    EXPECT_EQ(tracker->GetFirstNonMultiTouch(), -1);
    EXPECT_EQ(journal, (J{"NC:NCTouchDown", "btn:TouchDown"}));  // members still deliver by default
    Move(0, 110, 100);
    Up(1);
    // The landing of finger 1 completes the pair and gives "1 start", the move of finger 0 gives
    // "0", and the lift of finger 1 gives "1".
    EXPECT_EQ(calls, (J{"1 start", "0", "1"}));
    EXPECT_TRUE(tracker->Touches[1].MultiTouch);  // stays set after the lift
    // The lift of a member doesn't end the multi-touch. Whoever created it has to do so, or it
    // keeps its place in the pool.
    tracker->EndMultiTouch(*group);
    EXPECT_FALSE(group->Running);
    EXPECT_FALSE(tracker->Touches[0].MultiTouch);
    Up(0);
    // Finger 0 left the multi-touch when it ended, so its own lift no longer calls the delegate.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TrackerTest, CreateMultiTouchRefusesBadIndicesAndAFullPool) {
    // The pool's indices run from 0 to 7, so 8 is the first one outside it.
    const int bad[2] = {0, 8};
    EXPECT_EQ(tracker->CreateMultiTouch(bad), nullptr);
    EXPECT_TRUE(engine::Log::Contains("outside the pool"));
    // All indices are checked before any record is marked: the valid 0 ahead of the bad 8 must not
    // be left as a member.
    EXPECT_FALSE(tracker->Touches[0].MultiTouch);
    const int one[1] = {0};
    // The same record is used each time, so what runs out is the pool of multi-touches. No finger
    // needs to be down either, which is why the log below counts 0 touches and 8 multi-touches.
    for (int i = 0; i < DragObserver::MaxTouchCount; ++i) ASSERT_NE(tracker->CreateMultiTouch(one), nullptr);
    EXPECT_EQ(tracker->FindAvailableMultiTouch(), -1);
    EXPECT_EQ(tracker->CreateMultiTouch(one), nullptr);
    tracker->DebugLog();
    EXPECT_TRUE(engine::Log::Contains("Touches: 0; MultiTouches: 8"));
}

// A screen component created before the tracker still sees this frame's press in its Update.
struct PressReader : engine::Component {
    explicit PressReader(ObserverCollider* t) : target(t) {}
    // The constructor has set the target by now, so the handler is in place before the first frame
    // runs.
    void Awake() override { target->TouchDown += courier::ObserverColliderTouchEventHandler::Bind<&PressReader::OnPress>(this); }
    void OnPress(ObserverTouch&) { pressedFrame = engine::Time::frameCount(); }
    // The flag is set only if the press was raised earlier in this same frame. If the tracker ran
    // after this component, the press would be noticed too late and the flag would stay false.
    void Update() override {
        if (pressedFrame == engine::Time::frameCount()) sawPressInSameFrame = true;
    }
    ObserverCollider* target;
    // No frame has the number -1, so an Update before any press can't match.
    long long pressedFrame = -1;
    bool sawPressInSameFrame = false;
};

TEST_F(InputTest, TheTrackerRunsBeforeOtherUpdates) {
    auto* t = MakeTarget("btn", 590, 310, 100, 100);
    auto* reader = engine::GameObject::Create("screen")->AddComponent<PressReader>(t);
    // Made last on purpose: creation order would run the reader first, so only the lower
    // executionOrder can put the tracker ahead.
    MakeTracker();
    EXPECT_LT(tracker->executionOrder, reader->executionOrder);
    Frame();
    Down(0, 640, 360);
    EXPECT_TRUE(reader->sawPressInSameFrame);
}

}  // namespace

namespace {

// As a screen's release handler does: act on the touched button, load the next screen, go on.
struct ScreenLoader : engine::Component {
    // The journal belongs to the test and not to the scene, so the entries can still be read after
    // this component is gone.
    ScreenLoader(J* j, std::vector<ObserverCollider*> buttons) : journal(j), targets(std::move(buttons)) {}
    void Awake() override {
        for (ObserverCollider* t : targets)
            t->TouchUp += courier::ObserverColliderTouchEventHandler::Bind<&ScreenLoader::OnRelease>(this);
    }
    void OnRelease(ObserverTouch& touch) {
        // The lines after this still use the touched button. That works only because a load asked
        // for inside the tracker's update is held back until the update is over.
        engine::SceneManager::LoadSceneNow("next");
        journal->push_back(touch.TouchCollider->gameObject().name() + " released by finger " +
                           std::to_string(touch.FingerId));
    }
    J* journal;
    std::vector<ObserverCollider*> targets;
};

TEST_F(InputTest, ASceneLoadFromATouchHandlerWaitsUntilTheTrackerIsDone) {
    J released;
    engine::SceneManager::Register("next", [] { engine::GameObject::Create("inNext"); });
    // The builder runs inside LoadSceneNow below, and the loader keeps the address of "released",
    // which as a local of the test outlives the scene.
    engine::SceneManager::Register("menu", [this, &released] {
        MakeTracker();
        ObserverCollider* play = MakeTarget("btnPlay", 590, 310, 100, 100);
        ObserverCollider* more = MakeTarget("btnMore", 900, 310, 100, 100);
        engine::GameObject::Create("menu")->AddComponent<ScreenLoader>(&released, std::vector{play, more});
    });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("menu"));
    Frame();  // the targets start and register
    Frame([] {
        engine::Input::FeedTouchDown(0, {640, 360});
        engine::Input::FeedTouchDown(1, {950, 360});
    });
    // Both fingers lift in one frame: the second release still reaches a live screen.
    Frame([] {
        engine::Input::FeedTouchUp(0);
        engine::Input::FeedTouchUp(1);
    });
    // The first release asks for the next scene. If the load happened at once, btnMore and the
    // loader would be gone before finger 1's lift was handled, and the second entry would be
    // missing.
    EXPECT_EQ(released, (J{"btnPlay released by finger 0", "btnMore released by finger 1"}));
    // The load has been waiting, not dropped: by the end of the same frame the next scene is
    // active and its object exists.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "next");
    EXPECT_NE(engine::GameObject::Find("inNext"), nullptr);
}

}  // namespace
