// Ray casts: first hit, misses, layer masks, switched-off colliders, triggers, all hits.
#include "PhysicsFixture.h"

#include <cmath>

using namespace engine;

namespace {
// Fires rays into small scenes and checks which collider answers, where, and in what order. Most
// scenes stack boxes on the y axis under this shared ray, which starts at height 10 and points
// down, so a hit's distance is 10 minus the height of the surface. Tests change one thing at a
// time, such as a layer, a switch or a transform, and cast again to see whether the physics world
// has followed. Each builds its own objects, so none depends on another having run.
const Ray kDown(Vector3(0, 10, 0), Vector3(0, -1, 0));
}

TEST_F(PhysicsTest, RayReportsPointNormalDistanceAndCollider) {
    // One unit high and centred at 0.5, the box stands on the ground with its top at y = 1, hence
    // the distance of 10 - 1 = 9.
    GameObject* box = Box("box", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
    Ground();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), box->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // With no rigidbody, transform() gives the collider's own object; for a collider that belongs
    // to a body it gives the body's.
    EXPECT_EQ(hit.transform(), &box->transform());
    // A box has no triangles, so the index is -1 and zero stays free for a mesh's first triangle.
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
    // A marker that no cast here could produce. If a miss wrote to the hit, even just to clear it,
    // the check in the loop would show it.
    hit.distance = 123.0f;
    // The box's top is at y = 1, so a ray of length 8 from height 10 stops at y = 2, one unit
    // short. The sideways case passes at x = 3, well outside the half width of 0.5. Zero and NaN
    // inputs have to count as plain misses.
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
    // The direction is 5 long, yet limit and distance are in world units: the hit is at 9, inside
    // 9.5. Measured in multiples of the direction it would come out as 9 / 5 = 1.8.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -5, 0), hit, 9.5f)) << "direction is normalised";
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(PhysicsTest, LayerMasksChooseWhatRaysSee) {
    GameObject* top = Box("top", Vector3(0, 4, 0));
    GameObject* bottom = Box("bottom", Vector3(0, 1, 0));
    RaycastHit hit;
    // Each row moves only the top box; the bottom one stays on its starting layer. A mask has one
    // bit per layer, so layer 8 is seen by 1 << 8 and not by 1 << 9. Layer 31 uses the sign bit of
    // an int, which makes that mask negative, so filters must test bits and not compare with zero.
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
        // The layer changes just before the cast, with no step or sync between, so queries have to
        // use the current layer.
        top->SetLayer(c.topLayer);
        const bool got = Physics::Raycast(kDown, hit, Physics::Infinity, c.mask);
        // In the row with no expected name the bottom box is masked out as well, so nothing at all
        // is left to hit.
        if (!c.expected) {
            EXPECT_FALSE(got) << "layer " << c.topLayer;
        } else {
            ASSERT_TRUE(got) << "layer " << c.topLayer;
            EXPECT_EQ(hit.collider()->gameObject().name(), c.expected) << "layer " << c.topLayer << " mask " << c.mask;
        }
    }
    (void)bottom;
}

TEST_F(PhysicsTest, SwitchedOffCollidersAreMissedAtOnce) {
    GameObject* top = Box("top", Vector3(0, 4, 0));
    Box("bottom", Vector3(0, 1, 0));
    auto* col = top->GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    // No step or frame runs between a switch and the next cast: disabling has to take the collider
    // out of queries at once, and enabling has to bring the same one back.
    col->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
    // A collider that is switched off reports bounds of zero size instead of its last ones.
    EXPECT_EQ(col->bounds().size(), Vector3(0));
    col->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    // Deactivating the whole object must have the same effect as disabling its collider, although
    // the collider's own switch stays on.
    top->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
    top->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider(), col);

    // A kept hit forgets a destroyed collider instead of dangling.
    Destroy(top);
    // Runs a frame so that the destruction is complete before the kept hit is read. From here on
    // top and col must not be used.
    FrameLoop::RunFrames(1);
    EXPECT_EQ(hit.collider(), nullptr);
    EXPECT_EQ(hit.transform(), nullptr);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "bottom");
}

TEST_F(PhysicsTest, TriggersAreHitUnlessQueriesSkipThem) {
    GameObject* trig = Box("trigger", Vector3(0, 4, 0));
    trig->GetComponent<Collider>()->SetIsTrigger(true);
    Box("solid", Vector3(0, 1, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "trigger");
    // This switch is for all physics queries, not for one collider. The trigger's top at 4.5 no
    // longer stops the ray, which goes on to the solid box.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "solid");
}

TEST_F(PhysicsTest, MovedStaticCollidersAreSeenByRaysOfTheNextFrame) {
    GameObject* box = Box("box", Vector3(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    box->transform().SetPosition(Vector3(0, 5, 0));
    // Hands the moved transform to physics without running a frame. The box is one unit high, so
    // its top is then at 5 + 0.5 = 5.5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    // A scale tween (as popups use) reaches the shape too, down to zero and back.
    box->transform().SetLocalScale(Vector3(1, 4, 1));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    // The height is now 1 * 4, half of it above the centre: 5 + 2 = 7.
    EXPECT_NEAR(hit.point.y, 7.0f, 1e-3f);
    box->transform().SetLocalScale(Vector3(0));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit)) << "a flattened box is still a (thin) target";
    // At zero scale the top falls to the centre at y = 5. The tolerance is ten times wider than
    // elsewhere because the shape keeps a little thickness.
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-2f);
    box->transform().SetLocalScale(Vector3(1));
    FrameLoop::RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
}

TEST_F(PhysicsTest, RaysTellTheChildCollidersOfABodyApart) {
    // The chassis is 0.5 high around y = 2, so its top is at 2.25. The cabin, 1.5 high around y =
    // 3, tops out at 3.75, and the two heights tell which part was hit.
    Rigidbody* rb = DynamicBox("car", Vector3(0, 2, 0), 100.0f, Vector3(2, 0.5f, 4));
    rb->SetUseGravity(false);
    GameObject* cabin = Box("cabin", Vector3(0, 3, -1), Vector3(2, 1.5f, 2), &rb->transform());
    cabin->SetLayer(Physics::IgnoreRaycastLayer);
    RaycastHit hit;
    // The cabin is on the layer that default casts skip, so this cast has to ask for all layers.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -1), Vector3(0, -1, 0), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider(), cabin->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), rb);
    // For a part of a body, transform() names the body and not the cabin. Code that needs the part
    // itself must go through collider().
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
    // At y = 7 this box would be the first hit, so its absence from the list shows that the
    // default mask applies here too.
    Box("ignored", Vector3(0, 7, 0))->SetLayer(Physics::IgnoreRaycastLayer);

    const std::vector<RaycastHit> hits = Physics::RaycastAll(kDown);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider()->gameObject().name());
    // The objects were created in another order, so this order can only come from sorting by
    // distance. The trigger in the middle is listed and does not end the ray.
    EXPECT_EQ(names, (std::vector<std::string>{"near", "mid", "far", "ground"}));
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);

    // The caller-owned form reuses its storage.
    std::vector<RaycastHit> buffer;
    buffer.reserve(16);
    const RaycastHit* storage = buffer.data();
    // Tops at 5.5, 3.5 and 1.5 are 4.5, 6.5 and 8.5 away, so a limit of 7 keeps the first two.
    // They fit the reserved space, so the storage must not move.
    EXPECT_EQ(Physics::RaycastAll(kDown, buffer, 7.0f), 2);
    EXPECT_EQ(buffer.data(), storage);
    // At x = 30 only the ground lies below, 10 away and past the limit of 5. The buffer has to be
    // emptied, or the two hits of the last call would pass for new ones.
    EXPECT_EQ(Physics::RaycastAll(Ray(Vector3(30, 10, 0), Vector3(0, -1, 0)), buffer, 5.0f), 0);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(PhysicsTest, MeshColliderRefusesBadDataAndSaysWhy) {
    GameObject* go = GameObject::Create("mesh");
    auto* mc = go->AddComponent<MeshCollider>();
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
        // Cleared for each row, so the count of one below belongs to this refusal alone.
        Log::ClearHistory();
        EXPECT_FALSE(mc->SetMesh(c.v, c.i)) << c.why;
        EXPECT_EQ(LogCount(c.why), 1) << c.why;
        EXPECT_EQ(mc->triangleCount(), 0);
        // The point (0.2, 0.2) lies inside the triangle, as x + z is below 1, so a miss means that
        // no shape was made and not that the aim was off.
        EXPECT_FALSE(Physics::Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0))) << c.why;
    }
    // The same component takes good data after three refusals. The order 0, 2, 1 turns the face
    // up, towards the ray.
    EXPECT_TRUE(mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1}));
    EXPECT_TRUE(Physics::Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0)));
}

TEST_F(PhysicsTest, CopiesAndRestartsKeepCollidersInTheWorld) {
    GameObject* tyre = Box("goldtyre", Vector3(0, 0, 0));
    tyre->GetComponent<Collider>()->SetIsTrigger(true);
    GameObject* copy = Instantiate(*tyre);
    // The copy is moved away from its source, so the ray at x = 5 can only meet the copy. The
    // trigger flag has to come along with it.
    copy->transform().SetPosition(Vector3(5, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider(), copy->GetComponent<Collider>());
    EXPECT_TRUE(hit.collider()->isTrigger());

    // A world shut down and installed again is rebuilt from the colliders that still exist.
    Physics::Shutdown();
    EXPECT_EQ(Physics::stepCount(), 0);
    // The objects outlive the shutdown, and the new world has to find their colliders by itself:
    // nothing here adds them again.
    Physics::Install();
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider(), tyre->GetComponent<Collider>());
}

TEST_F(PhysicsTest, RaysFromInsideABodyPassOutOfIt) {
    Ground();
    // The chassis spans y = 0.5 to 1.5. Turning it by 30 degrees about y changes no heights, so
    // the expected values stay simple while the shape is no longer aligned with the axes.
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
    // The mount is at 1 - 0.3 = 0.7, inside the chassis, and the ground is at zero, so distance
    // equals height. A hit on the chassis from within would give a shorter one.
    EXPECT_NEAR(hit.distance, mount.y, 1e-4f);
    // From outside, the chassis, the sphere, their normals and points are exact.
    ASSERT_TRUE(Physics::Raycast(rb->transform().TransformPoint(Vector3(0.8f, 0, 0)) + Vector3(0, 10, 0),
                                 Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "car");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 3.2f, 0), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider()->gameObject().name(), "ball");
    // The ball's centre is at y = 3 and the ray passes 0.2 above it. With radius 0.5 it enters at
    // x = -sqrt(0.25 - 0.04), about -0.458.
    EXPECT_NEAR(hit.point.x, -std::sqrt(0.25f - 0.04f), 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-5f);
    // The normal's x is -0.458 / 0.5, about -0.917, just beyond the bound.
    EXPECT_LT(hit.normal.x, -0.9f);
    const std::vector<RaycastHit> all = Physics::RaycastAll(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0)));
    // Ball and chassis belong to one body but count as two hits, with the ground as the third. The
    // ball's top is at 3.5, so its distance is 6.5.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider()->gameObject().name(), "ball");
    EXPECT_NEAR(all[0].distance, 6.5f, 1e-4f);
    EXPECT_EQ(all[1].collider()->gameObject().name(), "car");
    EXPECT_EQ(all[2].collider()->gameObject().name(), "ground");
}
