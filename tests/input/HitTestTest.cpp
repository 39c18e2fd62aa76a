// The default hit test: registered boxes, physics rays, their priorities, layers and switches.
#include "InputFixture.h"

#include "input/DragObserverClientComparer.h"
#include "input/RaycastHitComparer.h"

#include <algorithm>
#include <cmath>

using courier::DragObserver;
using courier::ObserverCollider;
using engine::Vector3;

namespace {

// Calls the tracker's default test directly, without a finger, for the cases that are about the
// choice of target and not about touch events.
class HitTestTest : public InputTest {
protected:
    // What lands under screen point (640, 360), after the targets have started.
    ObserverCollider* Under(float x = 640, float y = 360) {
        // Targets start during a frame, and changes made since the last call take effect before
        // the test. The point is a local because DefaultHitTest overwrites it.
        Frame();
        Vector3 p(x, y, 0);
        return tracker->DefaultHitTest(p);
    }
};

// All three boxes cover the tested point, so only z decides. The winner is created second, which
// rules out an answer by order of creation; once it moves from z = 1 to z = 7, "far" at 5 is the
// smallest.
TEST_F(HitTestTest, TwoRegisteredTargetsTheSmallerZWins) {
    MakeTracker();
    MakeTarget("far", 590, 310, 100, 100, 5);
    auto* near = MakeTarget("near", 590, 310, 100, 100, 1);
    MakeTarget("farther", 590, 310, 100, 100, 9);
    EXPECT_EQ(Under(), near);
    EXPECT_FALSE(tracker->lastHitByPhysics());
    near->transform().SetPosition(World(640, 360, 7));
    EXPECT_EQ(Under()->gameObject().name(), "far");
}

TEST_F(HitTestTest, TheDefaultTestLeavesTheWorldPointInThePosition) {
    MakeTracker();
    Frame();
    // Nothing is hit here, yet the point is still converted: 700 - 640 = 60 and 400 - 360 = 40.
    Vector3 p(700, 400, 0);
    EXPECT_EQ(tracker->DefaultHitTest(p), nullptr);
    EXPECT_NEAR(p.x, 60, 1e-3);
    EXPECT_NEAR(p.y, 40, 1e-3);
}

TEST_F(HitTestTest, RegisteredAgainstPhysicsByZTiesGoToTheRegisteredTarget) {
    MakeTracker(true);
    // The box collider is 2 deep around z = 0: the ray meets its front face at z = -1.
    auto* phys = MakePhysicsTarget("phys", 590, 310, 100, 100, 0);
    auto* reg = MakeTarget("reg", 590, 310, 100, 100, -1);
    struct Case {
        float regZ;
        ObserverCollider* winner;
    };
    // The physics hit is at z = -1. The registered target wins at -1 by the tie rule and at -2 as
    // the smaller z, but loses at -0.5.
    for (const Case& c : {Case{-1, reg}, Case{-2, reg}, Case{-0.5f, phys}}) {
        SCOPED_TRACE(c.regZ);
        reg->transform().SetPosition(World(640, 360, c.regZ));
        EXPECT_EQ(Under(), c.winner);
        EXPECT_EQ(tracker->lastHitByPhysics(), c.winner == phys);
        // The record describes the physics hit even when the registered target wins, so it must be
        // read together with lastHitByPhysics().
        EXPECT_NEAR(tracker->lastHitRecord().point.z, -1, 1e-3);
    }
}

TEST_F(HitTestTest, SeveralPhysicsHitsTheGreatestZWins) {
    MakeTracker(true);
    MakePhysicsTarget("front", 590, 310, 100, 100, 0);
    // Among physics hits the rule is the reverse of the one for registered boxes. The front faces
    // lie at z = -1, 19 and 9, so this one wins although it is the farthest from the camera.
    auto* back = MakePhysicsTarget("back", 590, 310, 100, 100, 20);
    auto* middle = MakePhysicsTarget("middle", 590, 310, 100, 100, 10);
    // Colliders without a target, or with a switched-off one, are passed over.
    engine::GameObject* wall = engine::GameObject::Create("wall");
    wall->transform().SetPosition(World(640, 360, 30));
    // Its front face at z = 29 would beat every target if colliders without one took part.
    wall->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(100, 100, 2));
    EXPECT_EQ(Under(), back);
    EXPECT_TRUE(tracker->lastHitByPhysics());
    EXPECT_EQ(tracker->lastHitRecord().collider(), back->GetComponent<engine::BoxCollider>());
    // Switches off the target but not its box collider, so rays still meet the box and the test
    // has to pass over it.
    back->SetEnabled(false);
    EXPECT_EQ(Under(), middle);

    // The landing finger's record carries the hit.
    Down(0, 640, 360);
    const courier::ObserverTouch& r = tracker->Touches[0];
    EXPECT_EQ(r.TouchCollider.get(), middle);
    EXPECT_TRUE(r.IsPhysics);
    EXPECT_EQ(r.Hit.collider(), middle->GetComponent<engine::BoxCollider>());
}

// The physics flag and record are not cleared by a miss, so they say nothing about whether the
// latest test hit. Only the returned pointer does.
TEST_F(HitTestTest, AMissLeavesTheLastPhysicsHitAsItWas) {
    MakeTracker(true);
    auto* phys = MakePhysicsTarget("phys", 590, 310, 100, 100, 0);
    EXPECT_EQ(Under(), phys);
    EXPECT_EQ(Under(100, 100), nullptr);
    EXPECT_TRUE(tracker->lastHitByPhysics());
    EXPECT_EQ(tracker->lastHitRecord().collider(), phys->GetComponent<engine::BoxCollider>());
}

TEST_F(HitTestTest, LayersOutsideTheMaskAreNeverHit) {
    MakeTracker(true);
    auto* reg = MakeTarget("reg", 590, 310, 100, 100, 0, 5);
    auto* phys = MakePhysicsTarget("phys", 590, 310, 100, 100, 10, 2, 6);
    // Bit n of the mask admits layer n. With both layers admitted, the registered target at z = 0
    // beats the physics face at z = 9.
    tracker->HitLayers = (1 << 5) | (1 << 6);
    EXPECT_EQ(Under(), reg);
    tracker->HitLayers = 1 << 6;
    EXPECT_EQ(Under(), phys);
    tracker->HitLayers = 1 << 5;
    // The mask now admits only the registered target's layer while its path is off, so neither
    // path can answer.
    tracker->UseObserverColliders = false;
    EXPECT_EQ(Under(), nullptr);
    tracker->UseObserverColliders = true;
    tracker->HitLayers = 0;
    EXPECT_EQ(Under(), nullptr);
    tracker->HitLayers = ~0;
    tracker->UsePhysics = false;
    // Layer 31 is the sign bit of a 32-bit mask; ~0 sets that bit too, so the layer must still be
    // found.
    reg->gameObject().SetLayer(31);
    EXPECT_EQ(Under(), reg);
}

TEST_F(HitTestTest, DisabledTargetsAndInactiveObjectsAreNotHitByEitherPath) {
    MakeTracker(true);
    engine::GameObject* panel = engine::GameObject::Create("panel");
    auto* reg = MakeTarget("reg", 590, 310, 100, 100, 0);
    auto* phys = MakePhysicsTarget("phys", 590, 310, 100, 100, 10);
    Frame();
    reg->SetEnabled(false);
    EXPECT_EQ(Under(), phys);
    phys->SetEnabled(false);
    EXPECT_EQ(Under(), nullptr);
    reg->SetEnabled(true);
    phys->SetEnabled(true);
    // Under a common parent, one SetActive call on the panel has to hide both targets although
    // each stays enabled itself.
    reg->transform().SetParent(&panel->transform(), true);
    phys->transform().SetParent(&panel->transform(), true);
    panel->SetActive(false);
    EXPECT_EQ(Under(), nullptr);
    panel->SetActive(true);
    EXPECT_EQ(Under(), reg);
    // A switched-off collider stops rays; the box path never looks at colliders.
    reg->SetEnabled(false);
    // The physics target itself is still enabled, but its touch box is empty, so without rays
    // nothing can find it.
    phys->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Under(), nullptr);
}

TEST_F(HitTestTest, TheOrderingsPutNotANumberFirstAndCallEqualKeysEqual) {
    using C = courier::DragObserverClientComparer;
    EXPECT_EQ(C::CompareKeys(1, 2), -1);
    EXPECT_EQ(C::CompareKeys(2, 1), 1);
    EXPECT_EQ(C::CompareKeys(2, 2), 0);
    // NaN sorts before even negative infinity and equals itself. A plain < on NaN would not give
    // the consistent order that std::sort requires.
    EXPECT_EQ(C::CompareKeys(NAN, -INFINITY), -1);
    EXPECT_EQ(C::CompareKeys(-INFINITY, NAN), 1);
    EXPECT_EQ(C::CompareKeys(NAN, NAN), 0);
    std::vector<engine::RaycastHit> hits(4);
    // Sorted, these become NaN, -1, 3, 3.
    const float z[4] = {3, NAN, -1, 3};
    for (int i = 0; i < 4; ++i) hits[static_cast<std::size_t>(i)].point.z = z[i];
    std::sort(hits.begin(), hits.end(), courier::RaycastHitComparer());
    EXPECT_TRUE(std::isnan(hits[0].point.z));
    EXPECT_EQ(hits[1].point.z, -1);
    EXPECT_EQ(hits[3].point.z, 3);
}

// A hit tester of the game's own: always answers its target, at a point of its choosing.
struct FixedTester : engine::Component, courier::IDragObserverHitTest {
    ObserverCollider* target = nullptr;
    ObserverCollider* HitTest(Vector3& position) override {
        // A point that the default test would not produce for the touch below, so StartPos reveals
        // which test was used.
        position = Vector3(1, 2, 3);
        return target;
    }
};

TEST_F(HitTestTest, AReplacedHitTesterDecidesUntilItIsDestroyed) {
    MakeTracker();
    // Covers only the screen corner from 0 to 10, so a touch at (640, 360) can reach it through
    // the replaced tester alone.
    auto* btn = MakeTarget("btn", 0, 0, 10, 10);
    auto* tester = engine::GameObject::Create("tester")->AddComponent<FixedTester>();
    tester->target = btn;
    tracker->SetHitTester(tester, tester);
    Frame();
    Down(0, 640, 360);
    EXPECT_EQ(tracker->Touches[0].TouchCollider.get(), btn);
    EXPECT_EQ(tracker->Touches[0].StartPos, Vector3(1, 2, 3));
    Up(0);
    // No call takes the tester back: destroying its object is enough for the tracker to return to
    // the default test. The frame that follows completes the destruction.
    engine::Destroy(&tester->gameObject());
    Frame();
    Down(0, 5, 5);
    EXPECT_EQ(tracker->Touches[0].TouchCollider.get(), btn);  // the default test, by box
    EXPECT_NEAR(tracker->Touches[0].StartPos.x, -635, 1e-3);
}

TEST_F(HitTestTest, WithoutACameraNothingIsHitAndTheSceneIsTold) {
    // Built by hand because MakeTracker creates a camera when it is given none.
    engine::GameObject* go = engine::GameObject::Create("DragObserver");
    tracker = go->AddComponent<DragObserver>();
    // Lies right under the touch, so the NC events below come from the lack of a camera and not
    // from a miss.
    MakeTarget("btn", 590, 310, 100, 100);
    WatchNC(tracker);
    Frame();
    Down(0, 640, 360);
    Up(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"NC:NCTouchDown", "NC:NCTouchUp"}));
    EXPECT_TRUE(engine::Log::Contains("has no camera"));
}

TEST_F(HitTestTest, InstanceFindsTheScenesTrackerAndComplainsWhenThereIsNone) {
    const std::string error =
        "[DragObserver] Could not locate an DragObserver object. You have to have exactly one DragObserver in the scene.";
    EXPECT_EQ(DragObserver::Instance(), nullptr);
    // Asked twice because each failed lookup logs again, which gives the count of 2 below.
    EXPECT_EQ(DragObserver::Instance(), nullptr);
    EXPECT_EQ(std::count(engine::Log::History().begin(), engine::Log::History().end(), error), 2);

    // The callback runs on every load, so `tracker` always points at the one made for the latest
    // scene.
    engine::SceneManager::Register("a", [this] { MakeTracker(); });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("a"));
    DragObserver* first = DragObserver::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, tracker);
    EXPECT_EQ(DragObserver::Instance(), first);
    // Loading again builds a second tracker, and Instance must answer with that one instead of
    // holding on to `first`.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("a"));
    EXPECT_NE(DragObserver::Instance(), nullptr);
    EXPECT_EQ(DragObserver::Instance(), tracker);  // the new scene's
}

}  // namespace
