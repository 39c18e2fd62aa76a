// The Bullet world behind Physics: collider and body records, structure sync, the step and its callbacks.
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RayGrid.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace engine::physics_detail {

// Broadphase groups: which kinds of object may touch at all.
enum Group : int {
    kDynamic = 1,
    kStatic = 2,
    kKinematic = 4,
    kStaticTrigger = 8,
    kMovingTrigger = 16,
};

// userIndex of a collision object: what its userPointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// A static mesh's triangles as a body's boxes meet them (see QuietMeshPair in PhysicsWorld.cpp):
// each one's bounds and plane, found through a flat grid sized for a car's box. Built on first use.
struct MeshContactGrid {
    struct Triangle {
        float lo[3], hi[3];  // bounds, mesh space (its first corner is read from the mesh's own copy)
        float n[3];          // unit normal; zero for a triangle too thin to trust its plane
        float d;             // n · v0
        float turn;          // bound on the direction error of Bullet's normal, per unit of distance
    };
    bool built = false;
    std::vector<Triangle> triangles;
    RayGrid grid;            // over the triangles' x-z bounds
};

struct ColliderProxy {
    Collider* collider = nullptr;
    const Transform* placed = nullptr;  // the collider's Transform (pose sync reads it for every collider)
    std::uint64_t order = 0;
    Rigidbody* attached = nullptr;
    bool dirty = true;        // attachment needs resolving
    bool rebuild = true;      // own object (if any) needs building again
    bool member = false;      // part of the attached body's compound shape
    // The collider's own object: static colliders, triggers, and colliders that follow a body.
    std::unique_ptr<btCollisionObject> object;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // root shape last
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    // Per triangle, for rays: its normal (v1 - v0) x (v2 - v0) and that normal's dot with v0,
    // as Bullet's triangle test forms them (4 floats a triangle).
    std::vector<float> meshPlanes;
    bool inWorld = false;
    bool follower = false;    // own object moved with a body each step
    Matrix4x4 lastPose{0};
    std::uint32_t poseStamp = ~0u;  // the Transform's change stamp when lastPose was taken
    Vector3 bakedScale{1};
    // Rays against a static object's boxes and spheres (exact slabs, not Bullet's general convex
    // cast) and against an unscaled mesh's triangles (Bullet's own triangle test, found through
    // the grid instead of its tree). Empty for other shapes and for followers.
    struct RayPiece {
        btTransform pose;         // the piece's frame in the world
        btTransform toLocal;      // world to the piece's frame
        btVector3 half{0, 0, 0};  // box half extents; x holds a sphere's radius
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // world box around it
        bool sphere = false;
    };
    enum class RayKind { None, Pieces, Mesh };
    RayKind rayKind = RayKind::None;
    std::vector<RayPiece> rayPieces;
    RayGrid rayGrid;          // over the pieces in world x-z, or the triangles in the mesh's own x-z
    // A mesh's world-to-local transform, kept for the pose it was made at (a static mesh stays put).
    mutable btTransform meshToLocal, meshToLocalAt;
    mutable bool meshToLocalKept = false;
    MeshContactGrid contact;  // an unscaled mesh's, for bodies against it
    // A static trigger of many boxes (the exit volume): its overlap with bodies of boxes is found
    // by World::FindVolumePairs, not by Bullet's compound pair (see VolumeFilter).
    bool volume = false;
    btVector3 volumeLo{0, 0, 0}, volumeHi{0, 0, 0};
    std::uint64_t volumeEpoch = 0;  // the world's count of volume builds when this one was built
    // Where the world's short-ray index holds this object (static objects in the world only).
    bool indexed = false;
    bool indexedBig = false;
    int indexX0 = 0, indexZ0 = 0, indexX1 = -1, indexZ1 = -1;
};

// A static object of this many boxes or fewer has them all tried by each ray, without a grid.
constexpr std::size_t kRayAllPieces = 8;

// The static objects of the world by flat cells of their broadphase boxes, so a short ray (a
// wheel's) finds the few near it without walking Bullet's broadphase. Objects over many cells are
// kept aside and met by every query. A cell's list keeps the order objects came in.
class ObjectIndex {
public:
    static constexpr float kCell = 8.0f;        // world units
    static constexpr int kBigObject = 64;       // cells
    static constexpr int kMaxQueryCells = 16;

    void Add(ColliderProxy& p, const btVector3& lo, const btVector3& hi) {
        Remove(p);
        p.indexed = true;
        p.indexX0 = CellOf(lo.x());
        p.indexZ0 = CellOf(lo.z());
        p.indexX1 = CellOf(hi.x());
        p.indexZ1 = CellOf(hi.z());
        const long cells = static_cast<long>(p.indexX1 - p.indexX0 + 1) * static_cast<long>(p.indexZ1 - p.indexZ0 + 1);
        p.indexedBig = cells > kBigObject || cells <= 0;
        if (p.indexedBig) {
            big_.push_back(&p);
            return;
        }
        for (int z = p.indexZ0; z <= p.indexZ1; ++z)
            for (int x = p.indexX0; x <= p.indexX1; ++x) buckets_[Bucket(x, z)].push_back(&p);
    }
    void Remove(ColliderProxy& p) {
        if (!p.indexed) return;
        p.indexed = false;
        auto drop = [&p](std::vector<ColliderProxy*>& v) {
            auto it = std::find(v.begin(), v.end(), &p);
            if (it != v.end()) v.erase(it);
        };
        if (p.indexedBig) {
            drop(big_);
            return;
        }
        for (int z = p.indexZ0; z <= p.indexZ1; ++z)
            for (int x = p.indexX0; x <= p.indexX1; ++x) drop(buckets_[Bucket(x, z)]);
    }
    void Clear() {
        for (auto& b : buckets_) b.clear();
        big_.clear();
    }
    // Calls f(proxy) for the objects listed in the cells the x-z box touches and the big ones
    // (an object may come more than once); false, with no calls, for a box over too many cells.
    template <class F>
    bool Visit(float x0, float z0, float x1, float z1, F&& f) const {
        const int a = CellOf(x0), b = CellOf(x1), c = CellOf(z0), e = CellOf(z1);
        if (static_cast<long>(b - a + 1) * static_cast<long>(e - c + 1) > kMaxQueryCells) return false;
        for (ColliderProxy* p : big_) f(*p);
        for (int z = c; z <= e; ++z)
            for (int x = a; x <= b; ++x) {
                const std::size_t bucket = Bucket(x, z);
                // Cells that share a bucket list each other's objects too: harmless, the ray's
                // box test turns them away.
                for (ColliderProxy* p : buckets_[bucket]) f(*p);
            }
        return true;
    }

private:
    static constexpr std::size_t kBuckets = 4096;
    static int CellOf(float v) {
        const float c = v / kCell;
        if (!(c > -1e6f)) return -1000000;
        if (c > 1e6f) return 1000000;
        // floor, without the library call: truncation, one down for negative fractions.
        const int i = static_cast<int>(c);
        return c < static_cast<float>(i) ? i - 1 : i;
    }
    static std::size_t Bucket(int x, int z) {
        const auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
        return h & (kBuckets - 1);
    }
    std::vector<std::vector<ColliderProxy*>> buckets_ = std::vector<std::vector<ColliderProxy*>>(kBuckets);
    std::vector<ColliderProxy*> big_;
};

struct BodyProxy {
    Rigidbody* body = nullptr;
    std::uint64_t order = 0;
    bool dirty = true;
    bool inWorld = false;
    bool parked = false;      // fell out of the world (or blew up): kept out until moved back
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> childOwner;  // compound child index -> collider
    // Boxes and spheres of the compound, for rays tested without Bullet's general convex cast
    // (a wheel's ray often starts inside its own body). Empty when a child is another shape.
    struct RayPiece {
        btTransform local;      // child in the body's centre-of-mass frame
        btVector3 half{0, 0, 0};  // box half extents; x holds a sphere's radius
        bool sphere = false;
        // World to the child's frame, kept for the body pose it was made at: the body moves once
        // a step and is met by several rays in between (the wheels', the camera's).
        mutable btTransform toLocal;
        mutable btTransform toLocalAt;
        mutable bool toLocalKept = false;
        // Where its centre last lay well inside one of a volume's boxes (World::FindVolumePairs),
        // and by how much: it stays inside while it moves less than that.
        mutable const void* insideOf = nullptr;
        mutable std::uint64_t insideEpoch = 0;
        mutable btVector3 insideAt{0, 0, 0};
        mutable btScalar insideMargin = 0;
    };
    std::vector<RayPiece> rayPieces;
    bool boxesOnly = false;   // every child a box (rayPieces complete): volumes are its to test
    Vector3 comOffset{0};     // object origin to centre of mass, in the body's unscaled axes
    Vector3 autoCom{0};       // volume-weighted centre of the colliders, local space
    Vector3 inertia{0};
    Vector3 lastPos{0};       // Transform values after the last write-back or push
    Quaternion lastRot{1, 0, 0, 0};
    Vector3 force{0};         // accumulated for the next step
    Vector3 torque{0};
    Vector3 preVelocity{0};   // before the last step, for relative velocities
};

struct Pair {
    Collider* a = nullptr;    // lower creation index first
    Collider* b = nullptr;
    std::uint64_t oa = 0, ob = 0;
    bool trigger = false;
    bool operator<(const Pair& o) const { return oa != o.oa ? oa < o.oa : ob < o.ob; }
    bool SameKey(const Pair& o) const { return oa == o.oa && ob == o.ob; }
};

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

struct Event {
    EventKind kind;
    Pair pair;
    bool cancelled = false;
};

// One side of an exit raised because a collider left the world (disabled or destroyed).
struct HalfExit {
    Collider* receiver = nullptr;
    Collider* other = nullptr;
    GameObject* receiverBody = nullptr;  // the receiver's Rigidbody object, captured at removal
};

// A collider's shape in world space, before it is placed in an object or a body.
struct Piece {
    std::unique_ptr<btCollisionShape> shape;
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    float volume = 0.0f;
};

// Whether bodies' boxes skip Bullet's test against a static mesh where it provably finds nothing,
// and how many such tests were skipped.
struct QuietPairs {
    bool enabled = true;
    long skipped = 0;
};

struct World {
    // The current engine's world.
    static World& Get();
    World() = default;
    ~World() { Shutdown(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Registration from the components' OnEnable / OnDisable.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool raiseExits);
    void ColliderChanged(Collider* c);
    // Trigger flag flipped: its pairs end (with exits) and it is rebuilt.
    void TriggerChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);

    // Builds what changed since the last use; cheap when nothing did.
    void Sync();
    // Pushes moved Transforms; `force` skips the once-per-frame-and-step stamp.
    void SyncPoses(bool force);
    void Step(float dt);
    void Shutdown();

    Collider* Resolve(const btCollisionObject* o, int childIndex) const;
    // Ray (from, to) against the body's children one by one; calls hit(childIndex, fraction,
    // worldNormal) for each it enters. False when the body needs Bullet's own ray test.
    template <class F>
    static bool RayBody(const BodyProxy& p, const btVector3& from, const btVector3& to, F&& hit);
    // Ray (from, to) against a static collider's boxes, spheres or mesh triangles; calls
    // hit(fraction, worldNormal, triangleIndex) for each it enters (triangles only while nearer
    // than `closest`, as Bullet's mesh test does). False when Bullet must answer instead.
    template <class F>
    static bool RayStatic(const ColliderProxy& p, const btVector3& from, const btVector3& to, btScalar closest, F&& hit);
    // The nearest enabled Rigidbody at or above the collider's object.
    static Rigidbody* FindBodyFor(const Collider& c);
    int SimulatedBodies() const;
    Rigidbody* AttachedOf(const Collider* c) const;
    btDiscreteDynamicsWorld* dynamics() { return dynamics_.get(); }
    // A short ray's candidates, as Bullet's broadphase would find them (the same broadphase
    // boxes): calls f(object) for each static object near it, each follower and each body. False
    // for a ray over too many cells: Bullet's own walk is for those.
    // A collider's own object is met only when sees(collider) (the query's layer and trigger filter,
    // which its needsCollision would apply first).
    template <class S, class F>
    bool VisitNear(const btVector3& from, const btVector3& to, S&& sees, F&& f) const;
    const Vector3& appliedGravity() const { return appliedGravity_; }
    long quietSkips() const { return quiet_.skipped; }


    bool stepping = false;
    long steps = 0;
    int hookId = 0;             // the fixed-step hook Physics::Install added
    bool warnedBadRay = false;  // a ray with non-finite values was reported

private:
    void EnsureWorld();
    void ResolveCollider(ColliderProxy& p);
    void BuildColliderObject(ColliderProxy& p);
    // A static box's new scale without a rebuild; false when it needs one.
    bool ResizeBox(ColliderProxy& p);
    void ClearColliderObject(ColliderProxy& p);
    // The static object's ray pieces and grid, from its shape and current pose.
    void BuildRayPieces(ColliderProxy& p);
    void BuildBody(BodyProxy& p);
    void ClearBody(BodyProxy& p, bool keepVelocity);
    void AddBodyToWorld(BodyProxy& p);
    void RemoveBodyFromWorld(BodyProxy& p);
    void PushBodyPose(BodyProxy& p, bool teleport);
    // Pairs of volumes and bodies of boxes that overlap at the poses the step starts from, the
    // poses Bullet's own pairs are tested at; into volumePairs_.
    void FindVolumePairs();
    void CollectPairs();
    void DeliverEvents();
    void Deliver(const Event& e);
    void DeliverTrigger(Collider& receiver, Collider& other, bool enter);
    void DeliverCollision(Collider& receiver, Collider& other);
    void DeliverToObject(GameObject* go, Collider& other, int what);
    void RemovePairsOf(Collider* c, bool raiseExits);
    void FlushRemovalExits();
    void Park(BodyProxy& p, const char* why);
    void DropIfEmpty();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // Keeps the short-ray index and the followers' list up to date with a collider's object.
    void IndexObject(ColliderProxy& p);

    ObjectIndex index_;
    std::vector<ColliderProxy*> followers_;  // colliders with an object that moves with a body
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;  // by creation index
    std::vector<std::unique_ptr<BodyProxy>> bodies_;         // by creation index
    bool structureDirty_ = true;
    Vector3 appliedGravity_{0};
    long poseStampFrame_ = -1;
    long poseStampStep_ = -1;

    // Keeps Bullet from pairing a volume with a body of boxes: World::FindVolumePairs answers those.
    struct VolumeFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    VolumeFilter volumeFilter_;
    // Bodies of boxes against static meshes skip Bullet's test when it provably finds nothing
    // (PhysicsState::quietMeshPairs, read each step); the create functions, not swapped and swapped.
    QuietPairs quiet_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> quietCreate_[2];
    std::vector<Pair> volumePairs_;
    std::vector<const ColliderProxy*> volumes_;  // the colliders that are volumes, in creation order
    bool volumesDirty_ = true;
    std::uint64_t volumeBuilds_ = 0;
    std::vector<Pair> pairs_;
    std::vector<Pair> scratch_;
    std::vector<Event> events_;
    std::size_t delivering_ = 0;
    int half_ = 0;
    bool inDelivery_ = false;
    std::vector<HalfExit> removalExits_;
    bool flushingRemovals_ = false;
    Collision collision_;
};

template <class F>
bool World::RayBody(const BodyProxy& p, const btVector3& from, const btVector3& to, F&& hit) {
    if (!p.rb || p.rayPieces.size() != p.childOwner.size()) return false;
    const btTransform& body = p.rb->getWorldTransform();
    for (std::size_t i = 0; i < p.rayPieces.size(); ++i) {
        const BodyProxy::RayPiece& piece = p.rayPieces[i];
        if (!piece.toLocalKept || std::memcmp(&piece.toLocalAt, &body, sizeof(btTransform)) != 0) {
            piece.toLocal = (body * piece.local).inverse();
            piece.toLocalAt = body;
            piece.toLocalKept = true;
        }
        const btTransform& toLocal = piece.toLocal;
        const btVector3 o = toLocal * from;
        const btVector3 d = toLocal * to - o;
        btScalar t = -1;
        btVector3 n(0, 0, 0);
        if (piece.sphere) {
            // |o + t d|² = r², the entering root; a ray starting inside does not hit.
            const btScalar a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - piece.half.x() * piece.half.x();
            const btScalar disc = b * b - 4 * a * c;
            if (a <= 0 || c <= 0 || disc < 0) continue;
            t = (-b - btSqrt(disc)) / (2 * a);
            n = o + d * t;
        } else {
            // Slabs; the axis entered last gives the normal.
            btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
            int axis = -1;
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                const btScalar h = piece.half[k];
                if (btFabs(d[k]) < btScalar(1e-12)) {
                    miss = o[k] < -h || o[k] > h;
                    continue;
                }
                btScalar t1 = (-h - o[k]) / d[k], t2 = (h - o[k]) / d[k];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = k;
                }
                tmax = std::min(tmax, t2);
                miss = tmin > tmax;
            }
            if (miss || axis < 0 || tmin < 0) continue;
            t = tmin;
            n[axis] = d[axis] > 0 ? -1 : 1;
        }
        if (t < 0 || t > 1) continue;
        hit(static_cast<int>(i), t, (body.getBasis() * piece.local.getBasis()) * n.normalized());
    }
    return true;
}

namespace ray_detail {

// Slabs of a box centred at the origin, or the entering root of a sphere; a ray starting inside
// does not hit. On a hit, t is the fraction along (o, o + d) and n the local normal.
inline bool RayPieceLocal(const btVector3& o, const btVector3& d, const btVector3& half, bool sphere, btScalar& t,
                          btVector3& n) {
    if (sphere) {
        // |o + t d|² = r².
        const btScalar a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - half.x() * half.x();
        const btScalar disc = b * b - 4 * a * c;
        if (a <= 0 || c <= 0 || disc < 0) return false;
        t = (-b - btSqrt(disc)) / (2 * a);
        n = o + d * t;
        return t >= 0 && t <= 1;
    }
    // The axis entered last gives the normal.
    btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        const btScalar h = half[k];
        if (btFabs(d[k]) < btScalar(1e-12)) {
            if (o[k] < -h || o[k] > h) return false;
            continue;
        }
        btScalar t1 = (-h - o[k]) / d[k], t2 = (h - o[k]) / d[k];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = k;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > 1) return false;
    t = tmin;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Bullet's btTriangleRaycastCallback::processTriangle, operation for operation (both faces, the
// normal flipped towards the ray's start), so a hit lands on the same fraction as Bullet's would.
// Its first step, the triangle's plane, depends on the triangle alone: TrianglePlane makes it once,
// when the mesh is built, and RayTriangle (a, b, c: the vertices) starts from it.
inline void TrianglePlane(const btVector3& v0, const btVector3& v1, const btVector3& v2, btVector3& tn, btScalar& dist) {
    const btVector3 v10 = v1 - v0;
    const btVector3 v20 = v2 - v0;
    tn = v10.cross(v20);
    dist = v0.dot(tn);
}
inline bool RayTriangle(const btVector3& from, const btVector3& to, const float* a, const float* b, const float* c,
                        const float* plane, btScalar closest, btScalar& fraction, btVector3& normal) {
    btVector3 tn(plane[0], plane[1], plane[2]);
    const btScalar dist = plane[3];
    btScalar distA = tn.dot(from);
    distA -= dist;
    btScalar distB = tn.dot(to);
    distB -= dist;
    if (distA * distB >= btScalar(0.0)) return false;
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (!(distance < closest)) return false;
    btScalar edgeTolerance = tn.length2();
    edgeTolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0(a[0], a[1], a[2]), v1(b[0], b[1], b[2]), v2(c[0], c[1], c[2]);
    const btVector3 v0p = v0 - point;
    const btVector3 v1p = v1 - point;
    const btVector3 cp0 = v0p.cross(v1p);
    if (!(static_cast<btScalar>(cp0.dot(tn)) >= edgeTolerance)) return false;
    const btVector3 v2p = v2 - point;
    const btVector3 cp1 = v1p.cross(v2p);
    if (!(static_cast<btScalar>(cp1.dot(tn)) >= edgeTolerance)) return false;
    const btVector3 cp2 = v2p.cross(v0p);
    if (!(static_cast<btScalar>(cp2.dot(tn)) >= edgeTolerance)) return false;
    tn.normalize();
    normal = distA <= btScalar(0.0) ? -tn : tn;
    fraction = distance;
    return true;
}
}  // namespace ray_detail

template <class F>
bool World::RayStatic(const ColliderProxy& p, const btVector3& from, const btVector3& to, btScalar closest, F&& hit) {
    if (p.rayKind == ColliderProxy::RayKind::None || !p.object) return false;
    if (p.rayKind == ColliderProxy::RayKind::Pieces) {
        auto test = [&](std::uint32_t i) {
            const ColliderProxy::RayPiece& piece = p.rayPieces[i];
            const btVector3 o = piece.toLocal * from;
            const btVector3 d = piece.toLocal * to - o;
            btScalar t = 0;
            btVector3 n;
            if (!ray_detail::RayPieceLocal(o, d, piece.half, piece.sphere, t, n)) return;
            hit(t, piece.toLocal.getBasis().transpose() * n.normalized(), -1);
        };
        if (p.rayPieces.size() <= kRayAllPieces) {
            for (std::uint32_t i = 0; i < p.rayPieces.size(); ++i) test(i);
            return true;
        }
        return p.rayGrid.Visit(std::min(from.x(), to.x()), std::min(from.z(), to.z()), std::max(from.x(), to.x()),
                               std::max(from.z(), to.z()), test);
    }
    // A mesh: the ray in the mesh's own frame, as Bullet puts it there.
    const btTransform& world = p.object->getWorldTransform();
    if (!p.meshToLocalKept || std::memcmp(&p.meshToLocalAt, &world, sizeof(btTransform)) != 0) {
        p.meshToLocal = world.inverse();
        p.meshToLocalAt = world;
        p.meshToLocalKept = true;
    }
    const btTransform& toLocal = p.meshToLocal;
    const btVector3 lf = toLocal * from;
    const btVector3 lt = toLocal * to;
    const float* v = p.meshVertices.data();
    const int* idx = p.meshIndices.data();
    const float* planes = p.meshPlanes.data();
    btScalar best = closest;
    btVector3 bestNormal(0, 0, 0);
    int bestTriangle = -1;
    auto test = [&](std::uint32_t tri) {
            const int* t = idx + 3 * tri;
            const float* a = v + 3 * t[0];
            const float* b = v + 3 * t[1];
            const float* c = v + 3 * t[2];
            btScalar f = 0;
            btVector3 n;
            if (!ray_detail::RayTriangle(lf, lt, a, b, c, planes + 4 * static_cast<std::size_t>(tri), best, f, n)) return;
            // Each triangle's own grid cells may list it twice; the nearer test keeps the first.
            best = f;
            bestNormal = n;
            bestTriangle = static_cast<int>(tri);
        };
    const bool handled = p.rayGrid.Visit(std::min(lf.x(), lt.x()), std::min(lf.z(), lt.z()), std::max(lf.x(), lt.x()),
                                         std::max(lf.z(), lt.z()), test);
    if (!handled) return false;
    if (bestTriangle >= 0) hit(best, world.getBasis() * bestNormal, bestTriangle);
    return true;
}

template <class S, class F>
bool World::VisitNear(const btVector3& from, const btVector3& to, S&& sees, F&& f) const {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // The segment against an object's broadphase box: slabs, as the broadphase's ray walk does.
    // Boxes and spheres that the exact tests here answer (RayStatic's pieces, RayBody's) need
    // only the boxes to overlap: the segment's own test against each piece turns the rest away.
    const btVector3 d = to - from;
    auto crosses = [&](const btBroadphaseProxy* h, bool exactPieces) {
        if (!h) return false;
        if (!TestAabbAgainstAabb2(lo, hi, h->m_aabbMin, h->m_aabbMax)) return false;
        if (exactPieces) return true;
        btScalar t0 = 0, t1 = 1;
        for (int k = 0; k < 3; ++k) {
            if (btFabs(d[k]) < btScalar(1e-12)) {
                if (from[k] < h->m_aabbMin[k] || from[k] > h->m_aabbMax[k]) return false;
                continue;
            }
            btScalar a = (h->m_aabbMin[k] - from[k]) / d[k], b = (h->m_aabbMax[k] - from[k]) / d[k];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return false;
        }
        return true;
    };
    auto visit = [&](const ColliderProxy& p) {
        if (p.inWorld && sees(p.collider) &&
            crosses(p.object->getBroadphaseHandle(), p.rayKind == ColliderProxy::RayKind::Pieces))
            f(*p.object);
    };
    const bool near = index_.Visit(lo.x(), lo.z(), hi.x(), hi.z(), visit);
    if (!near) return false;
    for (const ColliderProxy* p : followers_)
        if (p->inWorld && sees(p->collider) && crosses(p->object->getBroadphaseHandle(), false)) f(*p->object);
    for (const auto& b : bodies_)
        if (b->inWorld && crosses(b->rb->getBroadphaseHandle(), b->rayPieces.size() == b->childOwner.size()))
            f(*b->rb);
    return true;
}

// Bullet <-> engine conversions.
inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine::physics_detail
