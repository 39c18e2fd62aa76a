// ObserverCollider: the touch box, its edges, the ray test, registration and focus.
#include "InputFixture.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using courier::DragObserver;
using courier::ObserverCollider;
using engine::GameObject;
using engine::Vector3;

namespace {

// Adds nothing to InputTest. Most tests here call a target's methods directly and run no frames,
// since the box and its hit test need neither a tracker nor a finger.
class TargetTest : public InputTest {};

TEST_F(TargetTest, TheBoxTakesTheLocalScaleAndIncludesOnlyItsMinimumEdges) {
    GameObject* go = GameObject::Create("btn");
    go->transform().SetPosition({10, 0, 0});
    go->transform().SetLocalScale({2, 2, 2});
    auto* t = go->AddComponent<ObserverCollider>(Vector3(1, 1, 0), Vector3(0.5f, 0, 0));
    // Offset and size are both multiplied by the local scale: the centre is 10 + 0.5 * 2 = 11 and
    // the half width 1 * 2 / 2 = 1, so x runs from 10 to 12.
    const engine::Bounds b = t->RecalculateBounds();
    EXPECT_FLOAT_EQ(b.min().x, 10);
    EXPECT_FLOAT_EQ(b.max().x, 12);
    EXPECT_FLOAT_EQ(b.min().y, -1);
    EXPECT_FLOAT_EQ(b.max().y, 1);

    struct Case {
        Vector3 p;
        bool hit;
    };
    // The minimum edges belong to the box and the maximum edges don't, so two boxes that share an
    // edge can't both claim a point on it. Depth is ignored, as z = 99 shows, and a NaN coordinate
    // has to miss.
    for (const Case& c : {Case{{10, -1, 0}, true}, Case{{10, 0.5f, 99}, true}, Case{{11.999f, 0.999f, 0}, true},
                          Case{{12, 0, 0}, false}, Case{{11, 1, 0}, false}, Case{{9.999f, 0, 0}, false},
                          Case{{11, -1.001f, 0}, false}, Case{{NAN, 0, 0}, false}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(t->HitTest(c.p), c.hit);
    }
    // lastRect keeps the box from the hit test, and a miss doesn't clear it: the case just before
    // this was the NaN one.
    EXPECT_FLOAT_EQ(t->lastRect().xMin(), 10);
    EXPECT_FLOAT_EQ(t->lastRect().width, 2);
}

TEST_F(TargetTest, RotationAndTheParentsScalePlayNoPart) {
    GameObject* parent = GameObject::Create("panel");
    parent->transform().SetLocalScale({3, 3, 3});
    GameObject* go = GameObject::Create("btn", &parent->transform());
    go->transform().SetLocalPosition({1, 0, 0});  // world x = 3
    go->transform().SetLocalEulerAngles({0, 0, 45});
    auto* t = go->AddComponent<ObserverCollider>(Vector3(2, 2, 0), Vector3(0));
    // The box is 2 by 2 about x = 3, so it runs from 2 to 4 and from -1 to 1. Turned by 45 degrees
    // it would lose this corner.
    EXPECT_TRUE(t->HitTest(Vector3(2, -1, 0)));
    // With the parent's scale of 3 the box would reach x = 6 and this point would hit.
    EXPECT_FALSE(t->HitTest(Vector3(4, 0, 0)));
}

TEST_F(TargetTest, AMirroredTargetKeepsItsBox) {
    GameObject* go = GameObject::Create("btn");
    go->transform().SetLocalScale({-1, 1, 1});
    auto* t = go->AddComponent<ObserverCollider>(Vector3(2, 2, 0), Vector3(0));
    // A box centred on the position mirrors onto itself. The left edge must still be the one that
    // counts, so the edges are put in order before the test and not simply multiplied by -1.
    EXPECT_TRUE(t->HitTest(Vector3(-1, -1, 0)));
    EXPECT_TRUE(t->HitTest(Vector3(0.5f, 0, 0)));
    EXPECT_FALSE(t->HitTest(Vector3(1, 0, 0)));
}

TEST_F(TargetTest, ANegativeScaleMirrorsTheBoxAboutThePosition) {
    // ColliderSize (1, 1, 0) and ColliderPos (0.5, 0.5, 0) at (10, 0, 0): the box of scale 2 runs from
    // 10 to 12 and 0 to 2; each negative axis mirrors it about the position, edges included as ever.
    struct Case {
        // For a scale of -2 in x the centre is 10 + 0.5 * -2 = 9 and the half width 1, so the box
        // runs from 8 to 10 instead of 10 to 12.
        Vector3 scale;
        float xMin, yMin;  // of the mirrored box, 2 by 2
    } cases[] = {{{-2, 2, 2}, 8, 0}, {{2, -2, 2}, 10, -2}, {{-2, -2, 2}, 8, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y);
        GameObject* go = GameObject::Create("btn");
        go->transform().SetPosition({10, 0, 0});
        go->transform().SetLocalScale(c.scale);
        auto* t = go->AddComponent<ObserverCollider>(Vector3(1, 1, 0), Vector3(0.5f, 0.5f, 0));
        EXPECT_TRUE(t->HitTest(Vector3(c.xMin, c.yMin, 0)));
        EXPECT_TRUE(t->HitTest(Vector3(c.xMin + 1.999f, c.yMin + 1.999f, 0)));
        // The maximum edge stays out after mirroring too: at scale (-2, 2) this is (10, 1), on the
        // right edge of the box from 8 to 10.
        EXPECT_FALSE(t->HitTest(Vector3(c.xMin + 2, c.yMin + 1, 0)));
        EXPECT_FALSE(t->HitTest(Vector3(c.xMin + 1, c.yMin + 2, 0)));
        EXPECT_FLOAT_EQ(t->lastRect().xMin(), c.xMin);
        EXPECT_FLOAT_EQ(t->lastRect().yMin(), c.yMin);
        EXPECT_FLOAT_EQ(t->lastRect().width, 2);
        EXPECT_FLOAT_EQ(t->lastRect().height, 2);
    }
}

TEST_F(TargetTest, AZeroBoxNeverHitsAndDisabledOrInactiveTargetsAnswerNoToBothTests) {
    GameObject* go = GameObject::Create("btn");
    auto* zero = go->AddComponent<ObserverCollider>();
    // With size zero the minimum and maximum edges coincide, and since the maximum is excluded,
    // not even the centre is inside.
    EXPECT_FALSE(zero->HitTest(Vector3(0, 0, 0)));

    GameObject* parent = GameObject::Create("panel");
    GameObject* child = GameObject::Create("btn2", &parent->transform());
    auto* t = child->AddComponent<ObserverCollider>(Vector3(2, 2, 0), Vector3(0));
    // A default hit is accepted while the target is enabled and active, so from here on only the
    // target's state changes the answer.
    const engine::RaycastHit hit;
    EXPECT_TRUE(t->HitTest(Vector3(0, 0, 0)));
    EXPECT_TRUE(t->HitTest(hit));
    t->SetEnabled(false);
    EXPECT_FALSE(t->HitTest(Vector3(0, 0, 0)));
    EXPECT_FALSE(t->HitTest(hit));
    t->SetEnabled(true);
    // The child itself stays active; switching off its parent is enough to make it answer no.
    parent->SetActive(false);
    EXPECT_FALSE(t->HitTest(Vector3(0, 0, 0)));
    EXPECT_FALSE(t->HitTest(hit));
}

TEST_F(TargetTest, UpdateColliderTakesTheRenderersWorldBoxWithoutUndoingTheScale) {
    GameObject* go = GameObject::Create("sprite");
    go->transform().SetPosition({5, 0, 0});
    go->transform().SetLocalScale({2, 2, 1});
    go->AddComponent<engine::MeshFilter>(engine::Mesh::Quad());
    go->AddComponent<engine::MeshRenderer>();
    auto* t = go->AddComponent<ObserverCollider>();
    // The quad is 1 wide, so at scale 2 its world box is 2 wide and ColliderSize becomes 2;
    // dividing by the scale would give 1. ColliderPos is an offset from the object, so it is 0 and
    // not 5.
    t->UpdateCollider();
    EXPECT_NEAR(t->ColliderPos.x, 0, 1e-5);
    EXPECT_NEAR(t->ColliderSize.x, 2, 1e-5);  // the world size, as stored in scenes
    EXPECT_NEAR(t->ColliderSize.y, 2, 1e-5);

    GameObject* bare = GameObject::Create("bare");
    auto* b = bare->AddComponent<ObserverCollider>(Vector3(1, 1, 0), Vector3(0));
    b->UpdateCollider();
    // Without a renderer there is nothing to measure, so the old size is kept and a message is
    // logged.
    EXPECT_EQ(b->ColliderSize, Vector3(1, 1, 0));
    EXPECT_TRUE(engine::Log::Contains("bare has no renderer"));
}

TEST_F(TargetTest, ATargetRegistersWhenItStartsAndStaysOutWithoutATracker) {
    auto* lone = MakeTarget("lone", 0, 0, 10, 10);
    // The target starts here, finds no tracker and logs that. It doesn't try again later: the
    // client list below holds only "on" although "lone" still exists.
    Frame();
    EXPECT_TRUE(engine::Log::Contains(
        "[DragObserver] Could not locate an DragObserver object. You have to have exactly one DragObserver in the scene."));

    DragObserver* d = MakeTracker();
    auto* on = MakeTarget("on", 0, 0, 10, 10);
    auto* off = MakeTarget("off", 0, 0, 10, 10);
    // Disabled before its first frame, the target doesn't start and so doesn't register.
    off->SetEnabled(false);
    Frame();
    ASSERT_EQ(d->ObserverClients().size(), 1u);
    EXPECT_EQ(d->ObserverClients()[0].get(), on);
    // Adding a registered client again changes nothing, so one removal below is enough to empty
    // the list.
    d->AddClient(on);
    EXPECT_EQ(d->ObserverClients().size(), 1u);
    d->RemoveClient(lone);  // not registered: nothing
    d->RemoveClient(on);
    EXPECT_TRUE(d->ObserverClients().empty());
}

TEST_F(TargetTest, FocusAndTheRaiseOperations) {
    auto* t = MakeTarget("btn", 0, 0, 10, 10);
    DragObserver* d = MakeTracker();
    std::vector<std::string> seen;
    // The handler takes the label by value and the list by reference, so "seen" has to outlive the
    // raises below.
    auto note = [&](const char* what) {
        return courier::ObserverColliderTouchEventHandler::From([&seen, what](courier::ObserverTouch&) { seen.push_back(what); });
    };
    t->FocusOn += note("FocusOn");
    t->FocusOff += note("FocusOff");
    t->Click += note("Click");
    t->DoubleClick += note("DoubleClick");
    t->LongClick += note("LongClick");
    // Any record will do: the On... methods are called directly here, without a finger, and need a
    // touch only to hand to the subscribers.
    courier::ObserverTouch& r = d->Touches[0];
    t->OnFocusOn(r);
    EXPECT_TRUE(t->HasFocus());
    t->OnFocusOff(r);
    EXPECT_FALSE(t->HasFocus());
    t->OnClick(r);
    t->OnDoubleClick(r);
    t->OnLongClick(r);
    t->OnTouchDown(r);  // no subscribers: nothing
    EXPECT_EQ(seen, (std::vector<std::string>{"FocusOn", "FocusOff", "Click", "DoubleClick", "LongClick"}));
}

}  // namespace
