// Ray casts: first hit, misses, layer masks, switched-off colliders, triggers, all hits.
#include "PhysicsFixture.h"

#include <cmath>

using namespace engine;

namespace {
// Points straight down the y axis from height 10, so a hit's distance is 10 minus the height of
// the surface: a top at y = 4.5 is hit at 5.5. The expected numbers in the tests that use it
// follow from this.
const Ray kDown(Vector3(0, 10, 0), Vector3(0, -1, 0));
}

// The box is 1 high and centred at y = 0.5, so its top is at y = 1 and the ray from y = 10 meets
// it after 9 units. The ground below it is on the same line, which makes this a check of nearest
// first as well.
TEST_F(PhysicsTest, RayReportsPointNormalDistanceAndCollider) {
    GameObject* box = Box("box", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
    Ground();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), box->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // Without a rigidbody the hit's transform is the collider's own. For a collider that belongs
    // to a body it is the body's, as RaysTellTheChildCollidersOfABodyApart checks.
    EXPECT_EQ(hit.transform(), &box->transform());
    // -1 stands for a hit on a shape that has no triangles; the ground's mesh below gives an index
    // from 0 up.
    EXPECT_EQ(hit.triangleIndex, -1);

    // Beside the box the ground is the first hit; a mesh hit names its triangle.
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 3), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "ground");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(PhysicsTest, RayMissesWhatItDoesNotReach) {
    Box("box", Vector3(0, 0.5f, 0));
    RaycastHit hit;
    // A marker value no case could produce. The same hit goes through all the misses, so a single
    // write to its distance by one of them shows up in the check after it.
    hit.distance = 123.0f;
    // The box top is at y = 1, so from y = 10 a length of 8 ends at y = 2, one unit short. The
    // zero and NaN rows must come back as plain misses, since they give no usable line or length.
    struct Case {
        const char* what;
        Vector3 origin, dir;
        float maxDistance;
    } cases[] = {
        {"too short", {0, 10, 0}, {0, -1, 0}, 8.0f},
        {"pointing away", {0, 10, 0}, {0, 1, 0}, Physics::Infinity},
        {"beside it", {3, 10, 0}, {0, -1, 0}, Physics::Infinity},
        {"zero direction", {0, 10, 0}, {0, 0, 0}, Physics::Infinity},
        {"zero length", {0, 10, 0}, {0, -1, 0}, 0.0f},
        {"NaN origin", {NAN, 10, 0}, {0, -1, 0}, Physics::Infinity},
        {"NaN length", {0, 10, 0}, {0, -1, 0}, NAN},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, hit, c.maxDistance)) << c.what;
        EXPECT_EQ(hit.distance, 123.0f) << c.what << ": a miss leaves the hit alone";
    }
    // The direction is 5 long but the limit and the distance stay in world units: 9 is within 9.5
    // and is reported as 9, not as 9 / 5 = 1.8 direction lengths.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -5, 0), hit, 9.5f)) << "direction is normalised";
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(PhysicsTest, LayerMasksChooseWhatRaysSee) {
    GameObject* top = Box("top", Vector3(0, 4, 0));
    GameObject* bottom = Box("bottom", Vector3(0, 1, 0));
    RaycastHit hit;
    // A collider is seen when the bit of its layer is set in the mask. With top on layer 8, mask 1
    // << 0 leaves top out and finds bottom, which stays on layer 0; mask 1 << 9 finds neither.
    // Layer 31 uses the sign bit, so its mask is a negative int that must still work as a plain
    // set of bits.
    struct Case {
        int topLayer;
        int mask;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {0, Physics::DefaultRaycastLayers, "top"},
        {Physics::IgnoreRaycastLayer, Physics::DefaultRaycastLayers, "bottom"},
        {Physics::IgnoreRaycastLayer, Physics::AllLayers, "top"},
        {8, 1 << 8, "top"},
        {8, 1 << 0, "bottom"},
        {31, 1 << 31, "top"},
        {8, 1 << 9, nullptr},
    };
    for (const Case& c : cases) {
        // The layer changes on a live collider with no step or frame before the ray, so the query
        // has to go by the current layer and not by one stored at creation.
        top->SetLayer(c.topLayer);
        const bool got = Physics::Raycast(kDown, hit, Physics::Infinity, c.mask);
        // Handled first so that the null name never reaches the comparison below.
        if (!c.expected) {
            EXPECT_FALSE(got) << "layer " << c.topLayer;
        } else {
            ASSERT_TRUE(got) << "layer " << c.topLayer;
            EXPECT_EQ(hit.collider()->gameObject().name(), c.expected) << "layer " << c.topLayer << " mask " << c.mask;
        }
    }
    (void)bottom;
}

// Each switch is followed by a ray at once, with no step or frame between, so disabling and
// enabling must take effect in the world immediately. Both ways are covered: the component's own
// flag and the object's active state.
TEST_F(PhysicsTest, SwitchedOffCollidersAreMissedAtOnce) {
    GameObject* top = Box("top", Vector3(0, 4, 0));
    Box("bottom", Vector3(0, 1, 0));
    auto* col = top->GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    col->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
    // While it is off, the collider also reports bounds of zero size.
    EXPECT_EQ(col->bounds().size(), Vector3(0));
    col->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    top->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
    top->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    // A kept hit forgets a destroyed collider instead of dangling.
    Destroy(top);
    // A destroy is carried out at the end of the frame, so the hit's collider is gone only once
    // this frame has run.
    FrameLoop::RunFrames(1);
    // This hit was filled by the ray before the destroy, and no query has touched it since, so the
    // null comes from the hit noticing that its collider is gone.
    EXPECT_EQ(hit.collider(), nullptr);
    EXPECT_EQ(hit.transform(), nullptr);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
}

// Both rays follow the same line: the trigger at y = 4 is nearer than the solid box at y = 1, and
// changing the query setting alone moves the first hit from one to the other.
TEST_F(PhysicsTest, TriggersAreHitUnlessQueriesSkipThem) {
    GameObject* trig = Box("trigger", Vector3(0, 4, 0));
    trig->GetComponent<Collider>()->SetIsTrigger(true);
    Box("solid", Vector3(0, 1, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "trigger");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "solid");
}

// The expected answer is worked out the slow way, by walking all hits for the first that is
// neither a trigger nor part of a body, and RaycastStaticSolid must agree with it, including when
// there is none.
TEST_F(PhysicsTest, TheNearestSolidStaticColliderIsTheFirstSuchHitOfAllHits) {
    // Along a chase camera's line: a trigger, a body, a collider that follows it, then scenery.
    Ground();
    Box("trigger", Vector3(0, 6, 0), Vector3(4, 1, 4))->GetComponent<Collider>()->SetIsTrigger(true);
    Rigidbody* rb = DynamicBox("car", Vector3(0, 4, 0), 10.0f, Vector3(2, 1, 2));
    // Parented to the car, so its hits report the car's rigidbody and it counts as moving,
    // although it has no rigidbody of its own.
    Box("load", Vector3(0, 5, 0), Vector3(1, 0.5f, 1), &rb->transform());
    Box("wall", Vector3(3, 2, 0), Vector3(1, 4, 6));
    Physics::SyncTransforms();
    struct Case {
        const char* what;
        Vector3 from, to;
    };
    // The slanted line passes through the trigger, then reaches the wall's near face at x = 2.5 at
    // a height of about 3.2, below its top at 4. The short one ends at y = 4.2, inside the car
    // (3.5 to 4.5), having met only trigger, load and car, so it expects no hit.
    const Case cases[] = {
        {"down through all to the ground", {0.2f, 10, 0.1f}, {0.2f, -1, 0.1f}},
        {"slanted into the wall", {-1, 7, 0}, {5, 0.5f, 0.3f}},
        {"short, stops in the body", {0, 8, 0}, {0, 4.2f, 0}},
        {"beside everything", {20, 5, 20}, {21, -1, 22}},
        {"long, along the ground", {-40, 0.5f, -3}, {40, 0.5f, 2}},
    };
    // The setting changes which hits RaycastAll lists, but the nearest solid static one must be
    // the same either way.
    for (bool triggers : {true, false}) {
        Physics::SetQueriesHitTriggers(triggers);
        for (const Case& c : cases) {
            const Vector3 d = c.to - c.from;
            const Ray ray(c.from, d);
            // Passed as the limit to both queries, so each covers just the segment between the two
            // points.
            const float length = glm::length(d);
            const RaycastHit* first = nullptr;
            const std::vector<RaycastHit> all = Physics::RaycastAll(ray, length);
            // The hits come nearest first, so the first that qualifies is the nearest and the
            // search can stop there.
            for (const RaycastHit& h : all)
                if (!h.collider()->isTrigger() && !h.rigidbody()) {
                    first = &h;
                    break;
                }
            RaycastHit hit;
            const bool got = Physics::RaycastStaticSolid(ray.origin, ray.direction, hit, length);
            ASSERT_EQ(got, first != nullptr) << c.what;
            if (!got) continue;
            EXPECT_EQ(hit.collider(), first->collider()) << c.what;
            EXPECT_EQ(hit.distance, first->distance) << c.what;  // exactly
        }
    }
}

TEST_F(PhysicsTest, MovedStaticCollidersAreSeenByRaysOfTheNextFrame) {
    GameObject* box = Box("box", Vector3(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    box->transform().SetPosition(Vector3(0, 5, 0));
    // Brings the new position into the world now; the scale changes below rely on a frame to do
    // the same.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    // A scale tween (as popups use) reaches the shape too, down to zero and back.
    box->transform().SetLocalScale(Vector3(1, 4, 1));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    // The box is 1 high, so at scale 4 its half height is 2 and its top is at 5 + 2 = 7.
    EXPECT_NEAR(hit.point.y, 7.0f, 1e-3f);
    box->transform().SetLocalScale(Vector3(0));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit)) << "a flattened box is still a (thin) target";
    // The tolerance is ten times wider here, because the flattened shape may keep a little
    // thickness around y = 5.
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-2f);
    box->transform().SetLocalScale(Vector3(1));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
}

// The chassis spans y 1.75 to 2.25 and the cabin, given in world coordinates, stands on it from
// 2.25 to 3.75. One body then has two colliders on one line, and the hit must name the right one
// while reporting the shared body.
TEST_F(PhysicsTest, RaysTellTheChildCollidersOfABodyApart) {
    Rigidbody* rb = DynamicBox("car", Vector3(0, 2, 0), 100.0f, Vector3(2, 0.5f, 4));
    rb->SetUseGravity(false);
    GameObject* cabin = Box("cabin", Vector3(0, 3, -1), Vector3(2, 1.5f, 2), &rb->transform());
    // The layer belongs to the child alone. The body's other collider keeps its own, so a mask can
    // let the ray through one part of a body and stop it at another.
    cabin->SetLayer(Physics::IgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -1), Vector3(0, -1, 0), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider(), cabin->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.transform(), &rb->transform());
    EXPECT_NEAR(hit.point.y, 3.75f, 1e-3f);
    // With the cabin's layer masked out, the ray goes on to the chassis of the same body.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -1), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider(), rb->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastAllGivesOneHitPerColliderNearestFirst) {
    Ground();
    Box("far", Vector3(0, 1, 0));
    Box("near", Vector3(0, 5, 0));
    GameObject* mid = Box("mid", Vector3(0, 3, 0));
    mid->GetComponent<Collider>()->SetIsTrigger(true);
    // At y = 7 this would be the nearest hit, but the default mask leaves its layer out, so it is
    // missing from the list.
    Box("ignored", Vector3(0, 7, 0))->SetLayer(Physics::IgnoreRaycastLayer);

    const std::vector<RaycastHit> hits = Physics::RaycastAll(kDown);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider()->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "mid", "far", "ground"}));
    // Strictly increasing distances show the order.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);

    // The caller-owned form reuses its storage.
    std::vector<RaycastHit> buffer;
    buffer.reserve(16);
    // Kept to show that filling the vector did not reallocate: with room for 16, its data pointer
    // must stay the same.
    const RaycastHit* storage = buffer.data();
    // Seven units from y = 10 end at y = 3, which takes in the tops of near (5.5) and mid (3.5)
    // but not far (1.5).
    EXPECT_EQ(Physics::RaycastAll(kDown, buffer, 7.0f), 2);
    EXPECT_EQ(buffer.data(), storage);
    // Stops at y = 5, above the ground. With no hits the buffer must be emptied, or the two from
    // the call before would pass for results.
    EXPECT_EQ(Physics::RaycastAll(Ray(Vector3(30, 10, 0), Vector3(0, -1, 0)), buffer, 5.0f), 0);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(PhysicsTest, MeshColliderRefusesBadDataAndSaysWhy) {
    GameObject* go = GameObject::Create("mesh");
    auto* mc = go->AddComponent<MeshCollider>();
    // The reason doubles as the text looked for in the log, so rewording the collider's message
    // means changing it here too.
    struct Case {
        const char* why;
        std::vector<Vector3> v;
        std::vector<std::uint32_t> i;
    } cases[] = {
        {"not a multiple of 3", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}},
        {"out of range", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}},
        {"not finite", {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}},
    };
    for (auto& c : cases) {
        // The log starts empty for each case, so the count of 1 is for this SetMesh call alone.
        Log::ClearHistory();
        EXPECT_FALSE(mc->SetMesh(c.v, c.i)) << c.why;
        EXPECT_EQ(LogCount(c.why), 1) << c.why;
        EXPECT_EQ(mc->triangleCount(), 0);
        EXPECT_FALSE(Physics::Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0))) << c.why;
    }
    // The same component takes good data after three refusals. The ray at (0.2, 0.2) falls inside
    // the triangle because 0.2 + 0.2 is less than 1.
    EXPECT_TRUE(mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1}));
    EXPECT_TRUE(Physics::Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0)));
}

// Two ways a collider gets into a world other than by being added: as a copy, which keeps its
// trigger flag, and by a new world being installed around it.
TEST_F(PhysicsTest, CopiesAndRestartsKeepCollidersInTheWorld) {
    GameObject* tyre = Box("goldtyre", Vector3(0, 0, 0));
    tyre->GetComponent<Collider>()->SetIsTrigger(true);
    GameObject* copy = Instantiate(*tyre);
    copy->transform().SetPosition(Vector3(5, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider(), copy->GetComponent<Collider>());
    EXPECT_TRUE(hit.collider()->isTrigger());

    // A world shut down and installed again is rebuilt from the colliders that still exist.
    Physics::Shutdown();
    EXPECT_EQ(Physics::stepCount(), 0);
    Physics::Install();
    // Nothing is added again after Install; the tyre made before the shutdown must be found where
    // it was.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider(), tyre->GetComponent<Collider>());
}

TEST_F(PhysicsTest, RaysFromInsideABodyPassOutOfIt) {
    Ground();
    Rigidbody* rb = DynamicBox("car", Vector3(0, 1, 0), 100.0f, Vector3(2, 1, 4));
    GameObject* ball = GameObject::Create("ball", &rb->transform());
    ball->transform().SetLocalPosition(Vector3(0, 2, 0));
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rb->transform().SetEulerAngles(Vector3(0, 30, 0));
    RaycastHit hit;
    // A wheel-like ray from inside the chassis reaches the ground.
    const Vector3 mount = rb->transform().TransformPoint(Vector3(0.8f, -0.3f, 1.5f));
    ASSERT_TRUE(Physics::Raycast(mount, Vector3(0, -1, 0), hit, 2.0f));
    EXPECT_EQ(hit.collider()->gameObject().name(), "ground");
    EXPECT_NEAR(hit.distance, mount.y, 1e-4f);
    // From outside, the chassis, the sphere, their normals and points are exact.
    ASSERT_TRUE(Physics::Raycast(rb->transform().TransformPoint(Vector3(0.8f, 0, 0)) + Vector3(0, 10, 0),
                                 Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "car");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 3.2f, 0), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "ball");
    // The ball's centre is at y = 3 and the ray passes at 3.2, so it enters where x² + 0.2² =
    // 0.5², at x of about -0.458. The normal there has x = -0.458 / 0.5, about -0.92.
    EXPECT_NEAR(hit.point.x, -std::sqrt(0.25f - 0.04f), 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
    EXPECT_LT(hit.normal.x, -0.9f);
    const std::vector<RaycastHit> all = Physics::RaycastAll(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0)));
    // The ray goes into and out of both the ball and the car, yet each collider is listed once, at
    // its entry: the ball's top at 3.5 gives 10 - 3.5 = 6.5.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider()->gameObject().name(), "ball");
    EXPECT_NEAR(all[0].distance, 6.5f, 1e-4f);
    EXPECT_EQ(all[1].collider()->gameObject().name(), "car");
    EXPECT_EQ(all[2].collider()->gameObject().name(), "ground");
}

// Short rays (a wheel's) are answered through the world's own grids, long ones by Bullet's trees
// (the world still answering its boxes exactly), and with the world's own answers off, by Bullet
// alone: along the same line all must find the same point on a bumpy mesh, on a turned compound
// of many boxes and on a turned box, and every collider along it; and a short ray from inside a
// static box passes out of it.
TEST_F(PhysicsTest, ShortAndLongRaysAlongOneLineFindTheSamePoint) {
    // 24 x 24 quads of 2 units, heights from a fixed pattern, at an offset and turned about y.
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    const int n = 24;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.emplace_back(-24.0f + 2.0f * static_cast<float>(i), 0.6f * std::sin(1.7f * static_cast<float>(i)) + 0.4f * std::cos(2.3f * static_cast<float>(j)),
                           -24.0f + 2.0f * static_cast<float>(j));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Each row has n + 1 = 25 vertices, so c and d are the corners one row further along
            // z. The quad is split along a to d, and the order a, c, d makes both triangles face
            // up.
            const auto a = static_cast<std::uint32_t>(j * (n + 1) + i), b = a + 1, c = a + static_cast<std::uint32_t>(n + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
    GameObject* ground = GameObject::Create("bumps");
    ground->transform().SetPosition(Vector3(3, -1, 2));
    ground->transform().SetRotation(Math::EulerToQuaternion(Vector3(0, 25, 0)));
    ground->AddComponent<MeshCollider>()->SetMesh(v, idx);

    GameObject* blocks = GameObject::Create("blocks");
    blocks->transform().SetPosition(Vector3(-40, 0, 0));
    blocks->transform().SetRotation(Math::EulerToQuaternion(Vector3(0, 40, 0)));
    auto* cc = blocks->AddComponent<CompoundCollider>();
    // Three rows of four blocks, since i / 4 is an integer division. Each block is 0.3 higher and
    // turned 10 degrees further than the one before, so no two share both size and turn.
    for (int i = 0; i < 12; ++i)
        cc->AddBox(Vector3(static_cast<float>(i % 4) * 3.0f, 0.5f * static_cast<float>(i / 4), static_cast<float>(i / 4) * 3.0f),
                   Vector3(2.5f, 1.0f + 0.3f * static_cast<float>(i), 2.0f), Math::EulerToQuaternion(Vector3(0, 10.0f * static_cast<float>(i), 0)));
    GameObject* block = Box("block", Vector3(40, 1, 0), Vector3(3, 2, 4));
    block->transform().SetRotation(Math::EulerToQuaternion(Vector3(0, 30, 20)));

    // A long ray from well above, slanting 40 units across: Bullet walks its trees for it.
    int compared = 0;
    // The lowest x values aim at the compound, those about 40 at the turned box and the rest at
    // the mesh. That makes 9 × 5 × 2 = 90 lines.
    for (float cx : {-40.0f, -33.0f, -5.3f, 0.0f, 4.1f, 9.7f, 17.2f, 40.0f, 40.7f})
        for (float cz : {-12.4f, -1.0f, 0.35f, 6.6f, 15.9f})
            for (const Vector3& back : {Vector3(30, 40, 10), Vector3(-12, 40, -33)}) {
                const Vector3 target(cx, 0, cz);
                const Vector3 from = target + back;
                RaycastHit far, bullet;
                // A global switch: the first pair of queries is answered by Bullet alone, and it
                // must be back on before the second pair, or Bullet would be compared with itself.
                Physics::SetOwnRays(false);
                const bool bulletHit = Physics::Raycast(from, target - from, bullet, 100.0f);
                const std::vector<RaycastHit> bulletAll = Physics::RaycastAll(Ray(from, target - from), 100.0f);
                Physics::SetOwnRays(true);
                // The start is some 51 to 53 units from the target, so a length of 100 carries the
                // ray on past it, and surfaces below y = 0 are reached too.
                const bool farHit = Physics::Raycast(from, target - from, far, 100.0f);
                ASSERT_EQ(farHit, bulletHit) << cx << " " << cz;
                const std::vector<RaycastHit> all = Physics::RaycastAll(Ray(from, target - from), 100.0f);
                ASSERT_EQ(all.size(), bulletAll.size()) << cx << " " << cz;
                for (std::size_t i = 0; i < all.size(); ++i) {
                    EXPECT_EQ(all[i].collider(), bulletAll[i].collider()) << cx << " " << cz;
                    EXPECT_NEAR(all[i].distance, bulletAll[i].distance, 2e-3f) << cx << " " << cz;
                }
                if (!farHit) continue;
                EXPECT_EQ(far.collider(), bullet.collider()) << cx << " " << cz;
                EXPECT_NEAR(glm::length(far.point - bullet.point), 0.0f, 2e-3f) << cx << " " << cz;
                EXPECT_NEAR(glm::dot(far.normal, bullet.normal), 1.0f, 1e-3f) << cx << " " << cz;
                // The same line, starting a little above that point: a short ray.
                const Vector3 dir = glm::normalize(target - from);
                // The long ray met nothing before its point, so starting 0.8 short of it leaves
                // the same surface as the first one ahead, well within the 1.5 allowed.
                const Vector3 near0 = far.point - dir * 0.8f;
                RaycastHit near;
                ASSERT_TRUE(Physics::Raycast(near0, dir, near, 1.5f)) << cx << " " << cz;
                EXPECT_EQ(near.collider(), far.collider()) << cx << " " << cz;
                EXPECT_NEAR(glm::length(near.point - far.point), 0.0f, 2e-3f) << cx << " " << cz;
                EXPECT_NEAR(glm::dot(near.normal, far.normal), 1.0f, 1e-3f) << cx << " " << cz;
                ++compared;
            }
    // Lines that hit nothing are skipped above, so this makes sure that enough of the 90 were
    // really compared.
    EXPECT_GT(compared, 60);

    // Straight down inside the turned box: out of it, onto nothing below.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(40, 1, 0), Vector3(0, -1, 0), hit, 1.0f));
}

TEST_F(PhysicsTest, ShortRaysOnARoadOfThinTrianglesFindWhatBulletFinds) {
    // A banked, curving strip far from the origin, cut across into long thin triangles (8 wide,
    // 0.6 long), and a fan of needle-thin triangles round one vertex: the cells of the wheel rays'
    // grid must list every triangle a ray may hit, edges and corners included.
    std::vector<Vector3> v;
    std::vector<std::uint32_t> idx;
    const int rows = 40;
    for (int j = 0; j <= rows; ++j) {
        // s is the distance along the strip, bend its sideways curve and h its height. At the last
        // row s = 24 and bend is about 2.3; the 0.2 added on one side and taken off the other
        // gives the bank.
        const float s = 0.6f * static_cast<float>(j), bend = 0.004f * s * s, h = 0.05f * std::sin(0.3f * s);
        v.emplace_back(310.0f + bend - 4.0f, h + 0.2f, -220.0f + s);
        v.emplace_back(310.0f + bend + 4.0f, h - 0.2f, -220.0f + s);
    }
    for (int j = 0; j < rows; ++j) {
        const auto a = static_cast<std::uint32_t>(2 * j), b = a + 1, c = a + 2, d = a + 3;
        idx.insert(idx.end(), {a, c, d, a, d, b});
    }
    const auto hub = static_cast<std::uint32_t>(v.size());
    v.emplace_back(330.0f, 0.0f, -200.0f);
    // Rim points lie 0.02 radians apart at radius 6, so each triangle of the fan is 6 long and
    // only about 0.12 wide. The 13 points make 12 triangles.
    for (int k = 0; k <= 12; ++k) {
        const float angle = 0.02f * static_cast<float>(k);
        v.emplace_back(330.0f + 6.0f * std::cos(angle), 0.1f * static_cast<float>(k % 3), -200.0f + 6.0f * std::sin(angle));
    }
    for (std::uint32_t k = 0; k < 12; ++k) idx.insert(idx.end(), {hub, hub + 1 + k, hub + 2 + k});
    const std::vector<Vector3> surface = v;
    // The vertices and the index count are noted before the two far triangles go in, so the points
    // to test are taken from the road and the fan only.
    const std::size_t surfaceIndices = idx.size();
    // Two small triangles far below widen the mesh's box, so no ray runs along a face of
    // Bullet's tree (which it misses there, though the triangle test would not).
    for (const Vector3& corner : {Vector3(295, -5, -235), Vector3(345, -5, -185)}) {
        const auto first = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {corner, corner + Vector3(1, 0, 0), corner + Vector3(0, 0, 1)});
        idx.insert(idx.end(), {first, first + 2, first + 1});
    }
    GameObject* road = GameObject::Create("road");
    road->AddComponent<MeshCollider>()->SetMesh(v, idx);

    // Rays of a wheel's length, nearly straight down, over every vertex, along every edge and
    // across a fine lattice.
    std::vector<Vector3> points = surface;
    for (std::size_t t = 0; t + 2 < surfaceIndices; t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vector3 &p = v[idx[t + static_cast<std::size_t>(e)]], &q = v[idx[t + static_cast<std::size_t>((e + 1) % 3)]];
            // The first and last fractions fall just inside the ends of the edge, next to a vertex
            // but not on it; the vertices themselves are in the list already. An edge shared by
            // two triangles is sampled from both.
            for (float f : {0.001f, 0.25f, 0.5f, 0.9999f}) points.push_back(p + (q - p) * f);
        }
    // The lattice reaches beyond the strip and the fan, so it also checks that both ways agree on
    // a miss.
    for (float x = 305.0f; x <= 337.0f; x += 0.37f)
        for (float z = -221.0f; z <= -195.0f; z += 0.29f) points.emplace_back(x, 0.0f, z);
    int hits = 0;
    for (const Vector3& p : points)
        for (const Vector3& dir : {Vector3(0, -1, 0), Vector3(0.03f, -1, -0.02f)}) {
            // Starts 0.6 above the point and runs 1.2, so it ends about 0.6 below. Lattice points
            // are at y = 0, and the surface stays within 0.25 of that, so the ray spans it.
            const Vector3 from = p + Vector3(0, 0.6f, 0);
            RaycastHit own, bullet;
            Physics::SetOwnRays(false);
            const bool bulletHit = Physics::Raycast(from, dir, bullet, 1.2f);
            Physics::SetOwnRays(true);
            const bool ownHit = Physics::Raycast(from, dir, own, 1.2f);
            ASSERT_EQ(ownHit, bulletHit) << p.x << " " << p.z;
            if (!ownHit) continue;
            ++hits;
            // Equal to the last bit, where the test above allows 2e-3: on a mesh both ways must
            // arrive at the very same number.
            EXPECT_EQ(own.distance, bullet.distance) << p.x << " " << p.z;
        }
    // Misses that agree also pass, so a floor on the hits keeps the test from succeeding on rays
    // that met nothing.
    EXPECT_GT(hits, 3000);
}
