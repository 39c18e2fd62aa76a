// Trigger enter/exit and collision enter from real contacts, with exits on disable and destroy.
#include "PhysicsFixture.h"

#include <algorithm>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {
// A ball that glides along +x at 5 units/s without gravity.
Rigidbody* Ball(Journal* j, const std::string& name, const Vector3& pos, float speed = 5.0f) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(0.25f);
    go->AddComponent<ContactProbe>(j);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(speed, 0, 0));
    return rb;
}

GameObject* TriggerBox(Journal* j, const std::string& name, const Vector3& pos, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* bc = go->AddComponent<BoxCollider>();
    bc->SetSize(size);
    bc->SetIsTrigger(true);
    go->AddComponent<ContactProbe>(j);
    return go;
}

long CountOf(const Journal& j, const std::string& line) { return std::count(j.begin(), j.end(), line); }
}  // namespace

TEST_F(PhysicsTest, PassingThroughATriggerEntersAndExitsOnceEach) {
    TriggerBox(&j, "zone", Vector3(3, 0, 0), Vector3(2, 2, 2));
    Rigidbody* ball = Ball(&j, "ball", Vector3(0, 0, 0));
    Steps(60);  // 6 units: in at x≈1.75, out at x≈4.25
    EXPECT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"}));
    EXPECT_GT(ball->transform().position().x, 5.0f) << "a trigger does not stop the ball";
}

TEST_F(PhysicsTest, LeavingOneBoxOfACompoundTriggerInsideAnotherIsNoExit) {
    GameObject* zone = GameObject::Create("zone");
    auto* cc = zone->AddComponent<CompoundCollider>();
    cc->AddBox(Vector3(2, 0, 0), Vector3(2, 2, 2));
    cc->AddBox(Vector3(3.5f, 0, 0), Vector3(2, 2, 2));  // overlaps the first from 2.5 to 3
    cc->AddBox(Vector3(5.5f, 0, 0), Vector3(2, 2, 2));  // touches the second at 4.5
    cc->SetIsTrigger(true);
    zone->AddComponent<ContactProbe>(&j);
    Ball(&j, "ball", Vector3(0, 0, 0));
    Steps(40);  // to x = 4: inside the second box
    EXPECT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone"}));
    Steps(60);  // to x = 10: out of all three
    EXPECT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"}));
}

// A trigger of many boxes (the exit volume of a course) is tested against bodies of boxes by the
// world itself, one of a few by Bullet's compound pair: both must enter and exit on the same steps,
// and passing from box to box inside is no exit. The volume spans x 1..9 in 2 or 8 boxes, each
// overlapping the next, straight or turned about y; a box (or a sphere) crosses it along its axis.
TEST_F(PhysicsTest, AVolumeOfManyBoxesEntersAndExitsOnTheStepsAFewBoxesDo) {
    struct Run {
        int enter = -1, exit = -1, enters = 0, exits = 0;
    };
    auto cross = [&](int boxes, float yaw, bool sphere) {
        SetUp();
        j.clear();
        const Quaternion turn = Math::EulerToQuaternion(Vector3(0, yaw, 0));
        GameObject* zone = GameObject::Create("zone");
        zone->transform().SetRotation(turn);
        auto* cc = zone->AddComponent<CompoundCollider>();
        const float w = 8.0f / static_cast<float>(boxes);
        for (int i = 0; i < boxes; ++i)
            cc->AddBox(Vector3(1.0f + w * (static_cast<float>(i) + 0.5f), 0, 0), Vector3(w + 0.2f, 2, 3));
        cc->SetIsTrigger(true);
        zone->AddComponent<ContactProbe>(&j);
        GameObject* mover = GameObject::Create("mover");
        mover->transform().SetPosition(turn * Vector3(-1.03f, 0.3f, 0.2f));  // no step ends exactly touching
        mover->transform().SetRotation(turn * Math::EulerToQuaternion(Vector3(0, 20, 10)));
        if (sphere) mover->AddComponent<SphereCollider>()->SetRadius(0.5f);
        else mover->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.6f, 0.8f));
        auto* rb = mover->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity(turn * Vector3(5, 0, 0));
        Run r;
        for (int step = 0; step < 150; ++step) {
            const std::size_t before = j.size();
            Steps(1);
            for (std::size_t k = before; k < j.size(); ++k) {
                if (j[k] == "zone: enter mover") r.enters++, r.enter = r.enter < 0 ? step : r.enter;
                if (j[k] == "zone: exit mover") r.exits++, r.exit = step;
            }
        }
        return r;
    };
    for (float yaw : {0.0f, 33.0f}) {
        for (bool sphere : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "yaw " << yaw << (sphere ? " sphere" : " box"));
            const Run few = cross(2, yaw, sphere), many = cross(8, yaw, sphere);
            EXPECT_EQ(few.enters, 1);
            EXPECT_EQ(few.exits, 1);
            EXPECT_EQ(many.enters, 1) << "passing from box to box is no exit";
            EXPECT_EQ(many.exits, 1);
            EXPECT_EQ(many.enter, few.enter);
            EXPECT_EQ(many.exit, few.exit);
            // In at about x = 1 - 0.6 (step 5 or so), out past x = 9 + 0.6 (step 110 or so).
            EXPECT_GT(few.enter, 0);
            EXPECT_GT(few.exit, 90);
        }
    }
}

TEST_F(PhysicsTest, ExitsWhenEitherSideIsSwitchedOffOrDestroyed) {
    struct Case {
        const char* what;
        int action;  // 0 disable trigger component, 1 deactivate trigger object, 2 deactivate ball, 3 destroy ball,
                     // 4 destroy trigger, 5 make the trigger solid
        Journal expected;
    } cases[] = {
        {"trigger collider off", 0, {"zone: exit ball", "ball: exit zone"}},
        {"trigger object inactive", 1, {"ball: exit zone"}},
        {"ball object inactive", 2, {"zone: exit ball"}},
        {"ball destroyed", 3, {"zone: exit ball"}},
        {"trigger destroyed", 4, {"ball: exit zone"}},
        {"trigger made solid", 5, {"zone: exit ball", "ball: exit zone"}},
    };
    for (const Case& c : cases) {
        SetUp();
        j.clear();
        GameObject* zone = TriggerBox(&j, "zone", Vector3(0, 0, 0), Vector3(4, 4, 4));
        Rigidbody* ball = Ball(&j, "ball", Vector3(0, 0, 0), 0.0f);
        Steps(2);
        ASSERT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone"})) << c.what;
        j.clear();
        switch (c.action) {
            case 0: zone->GetComponent<Collider>()->SetEnabled(false); break;
            case 1: zone->SetActive(false); break;
            case 2: ball->gameObject().SetActive(false); break;
            case 3: Destroy(&ball->gameObject()); break;
            case 4: Destroy(zone); break;
            case 5: zone->GetComponent<Collider>()->SetIsTrigger(false); break;
        }
        FrameLoop::RunFrames(1);  // destroys happen at the end of the frame
        Steps(5);
        if (c.action == 5) {
            // Solid now: the ball inside it gets a collision instead, never a second exit.
            j.erase(std::remove_if(j.begin(), j.end(), [](const std::string& s) { return s.find("collide") != std::string::npos; }),
                    j.end());
        }
        EXPECT_EQ(j, c.expected) << c.what;
        TearDown();
    }
}

TEST_F(PhysicsTest, CallbacksReachTheColliderAndItsBodyObject) {
    TriggerBox(&j, "goldtyre", Vector3(3, 0, 0), Vector3(1, 1, 1));
    GameObject* car = GameObject::Create("Player0");
    car->AddComponent<ContactProbe>(&j);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(5, 0, 0));
    GameObject* body = Box("body", Vector3(0, 0, 0), Vector3(1, 0.5f, 1), &car->transform());
    body->AddComponent<ContactProbe>(&j);
    // A disabled component hears nothing.
    car->AddComponent<ContactProbe>(&j)->SetEnabled(false);
    Steps(30);
    EXPECT_EQ(j, (Journal{"goldtyre: enter body", "body: enter goldtyre", "Player0: enter goldtyre"}));
}

TEST_F(PhysicsTest, TriggerDestroyedFromItsOwnCallbackGivesOneExit) {
    // As the car does with a gold tyre: destroy it in OnTriggerEnter.
    struct Collector : Component {
        void OnTriggerEnter(Collider& other) override {
            if (other.gameObject().name() == "goldtyre") Destroy(&other.gameObject());
        }
    };
    TriggerBox(&j, "goldtyre", Vector3(1, 0, 0), Vector3(1, 1, 1));
    Rigidbody* ball = Ball(&j, "ball", Vector3(0, 0, 0));
    ball->gameObject().AddComponent<Collector>();
    for (int i = 0; i < 30; ++i) FrameLoop::RunFrame(0.02f);
    EXPECT_EQ(CountOf(j, "ball: enter goldtyre"), 1);
    EXPECT_EQ(CountOf(j, "ball: exit goldtyre"), 1);
    EXPECT_EQ(GameObject::Find("goldtyre"), nullptr);
}

TEST_F(PhysicsTest, StaticTriggersDoNotSeeStaticColliders) {
    TriggerBox(&j, "zone", Vector3(0, 0, 0), Vector3(4, 4, 4));
    Box("wall", Vector3(0, 0, 0))->AddComponent<ContactProbe>(&j);
    Steps(5);
    EXPECT_TRUE(j.empty());
}

TEST_F(PhysicsTest, CollisionEnterReportsTheOtherSideOnce) {
    GameObject* ground = Ground();
    ground->AddComponent<ContactProbe>(&j);
    GameObject* finish = Box("finish", Vector3(4, 0.5f, 0), Vector3(1, 1, 4));
    finish->SetTag("finishline");
    finish->AddComponent<ContactProbe>(&j);
    Rigidbody* crate = DynamicBox("crate", Vector3(0, 2, 0));
    auto* probe = crate->gameObject().AddComponent<ContactProbe>(&j);
    Steps(40);  // lands at about t = 0.45 s
    ASSERT_EQ(j, (Journal{"ground: collide crate", "crate: collide ground"}));
    const Collision& c = probe->last;
    EXPECT_EQ(c.gameObject(), ground);
    EXPECT_EQ(c.rigidbody(), nullptr);
    EXPECT_GT(c.relativeVelocity.y, 3.0f) << "the ground comes up at the falling crate";
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f) << "pointing away from the ground";
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(c.GetContact(0).otherCollider, ground->GetComponent<Collider>());

    // Sliding into the finish line: a second, separate pair.
    j.clear();
    crate->SetVelocity(Vector3(6, 0, 0));
    Steps(50);
    ASSERT_EQ(CountOf(j, "crate: collide finish"), 1);
    EXPECT_EQ(CountOf(j, "finish: collide crate"), 1);
    EXPECT_TRUE(probe->last.gameObject()->CompareTag("finishline"));
    EXPECT_EQ(CountOf(j, "crate: collide ground"), 0) << "resting contact is not entered again";
}

TEST_F(PhysicsTest, CallbacksFollowCreationOrder) {
    // Three balls enter one trigger in the same step; the order is by creation, both times.
    for (int run = 0; run < 2; ++run) {
        SetUp();
        j.clear();
        TriggerBox(&j, "zone", Vector3(0, 0, 0), Vector3(1, 1, 8));
        Ball(&j, "b1", Vector3(-1, 0, 2));
        Ball(&j, "b2", Vector3(-1, 0, -2));
        Ball(&j, "b3", Vector3(-1, 0, 0));
        Steps(10);
        EXPECT_EQ(j, (Journal{"zone: enter b1", "b1: enter zone", "zone: enter b2", "b2: enter zone", "zone: enter b3",
                              "b3: enter zone"}));
        TearDown();
    }
}

namespace {
struct OverlapCase {
    const char* name;
    Vector3 position;
    Vector3 euler;  // degrees
    Vector3 size;
    bool inside;
};
}  // namespace

// A resting box against a 2×2×2 trigger at the origin: enter follows the exact overlap of the two
// boxes, rotations and containment included, not their bounding boxes.
TEST_F(PhysicsTest, TriggerBoxOverlapIsExact) {
    const OverlapCase table[] = {
        {"centred inside", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
        {"swallows the trigger", {0, 0, 0}, {0, 0, 0}, {5, 5, 5}, true},
        {"corner overlap", {1.4f, 1.4f, 0}, {0, 0, 0}, {1, 1, 1}, true},
        {"clear on x", {1.6f, 0, 0}, {0, 0, 0}, {1, 1, 1}, false},
        {"turned corner reaches in", {1.6f, 0, 0}, {0, 45, 0}, {1, 1, 1}, true},
        {"turned corner stays out", {1.8f, 0, 0}, {0, 45, 0}, {1, 1, 1}, false},
        // The turned box's bounds reach in to 0.75 on x and z, but its nearest edge clears the
        // trigger's corner (1, 1) by 0.35 along the diagonal.
        {"diagonal gap", {1.75f, 0, 1.75f}, {0, 45, 0}, {1.4142f, 1, 1.4142f}, false},
        {"diagonal touch", {1.45f, 0, 1.45f}, {0, 45, 0}, {1.4142f, 1, 1.4142f}, true},
    };
    for (const OverlapCase& c : table) {
        SCOPED_TRACE(c.name);
        testsupport::ResetEngine({Physics::Install});
        j.clear();
        TriggerBox(&j, "zone", Vector3(0), Vector3(2, 2, 2));
        GameObject* box = GameObject::Create("box");
        box->transform().SetPosition(c.position);
        box->transform().SetEulerAngles(c.euler);
        box->AddComponent<BoxCollider>()->SetSize(c.size);
        auto* rb = box->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        Steps(2);
        EXPECT_EQ(CountOf(j, "zone: enter box"), c.inside ? 1 : 0);
        testsupport::TearDownEngine();
    }
}

namespace {
// As a finish line that loads the next screen: asks for the load, then goes on using itself.
struct FinishLoader : Component {
    explicit FinishLoader(Journal* j) : journal(j) {}
    void OnTriggerEnter(Collider& other) override {
        SceneManager::LoadSceneNow("next");
        journal->push_back(gameObject().name() + ": loaded on " + other.gameObject().name());
    }
    Journal* journal;
};
}  // namespace

TEST_F(PhysicsTest, ASceneLoadFromAContactCallbackWaitsUntilTheStepIsOver) {
    for (bool throughTheFrame : {false, true}) {
        SCOPED_TRACE(throughTheFrame ? "step in a frame" : "step called directly");
        SetUp();
        j.clear();
        SceneManager::Register("next", [] { GameObject::Create("inNext"); });
        SceneManager::Register("course", [this] {
            TriggerBox(&j, "finish", Vector3(0), Vector3(4, 4, 4))->AddComponent<FinishLoader>(&j);
            Ball(&j, "van", Vector3(0), 0.0f);
            Ball(&j, "trailer", Vector3(1, 0, 0), 0.0f);
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("course"));
        if (throughTheFrame) FrameLoop::RunFrame(0.02f);
        else Steps(1);
        // Every callback of the step reached live objects; the loads came after them, in order.
        EXPECT_EQ(CountOf(j, "finish: loaded on van"), 1);
        EXPECT_EQ(CountOf(j, "finish: loaded on trailer"), 1);
        EXPECT_EQ(CountOf(j, "trailer: enter finish"), 1);
        EXPECT_EQ(SceneManager::activeSceneName(), "next");
        EXPECT_EQ(SceneManager::loadCount(), 3);
        EXPECT_NE(GameObject::Find("inNext"), nullptr);
    }
}

// A static box that changes size (a HUD button pulsing as it is pressed) takes the new size in
// place: a still ball it grows over enters it, and leaves when it shrinks back; a solid box that
// grows under a resting body lifts it.
TEST_F(PhysicsTest, AStaticBoxThatChangesSizeMeetsWhatItNowReaches) {
    GameObject* zone = TriggerBox(&j, "zone", Vector3(0, 0, 0), Vector3(1, 1, 1));
    Ball(&j, "ball", Vector3(1.5f, 0, 0), 0.0f);
    Steps(5);
    EXPECT_TRUE(j.empty());
    zone->transform().SetLocalScale(Vector3(3, 1, 1));  // now reaches x = 1.5
    Steps(5);
    EXPECT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone"}));
    zone->transform().SetLocalScale(Vector3(1));
    Steps(5);
    EXPECT_EQ(j, (Journal{"zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"}));

    GameObject* floor = Box("floor", Vector3(10, 0, 0), Vector3(4, 1, 4));
    Rigidbody* crate = DynamicBox("crate", Vector3(10, 1.0f, 0), 1.0f, Vector3(1, 1, 1));
    Steps(50);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    floor->transform().SetLocalScale(Vector3(1, 3, 1));  // its top goes from y 0.5 to 1.5
    Steps(50);
    EXPECT_NEAR(crate->transform().position().y, 2.0f, 0.05f);
}
