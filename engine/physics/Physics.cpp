// Physics entry points: the fixed-step hook and ray casts against the world.
#include "engine/physics/Physics.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace engine {

using namespace physics_detail;

namespace {

std::atomic<long> bulletAllocations{0};
// Through operator new, so that a counting allocator (the tests', the memory benchmark's) sees
// Bullet's heap with the game's own.
void* CountingAlloc(std::size_t n) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return ::operator new(n, std::nothrow);
}
void CountingFree(void* p) { ::operator delete(p); }
// Before any Bullet object exists: set while static objects are initialised.
const bool allocatorSet = [] {
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
    return true;
}();

// What one query accepts, read once when the query starts.
struct Filter {
    int mask;
    bool triggers;
};

bool Accept(const Collider* c, const Filter& f) {
    // A hit that resolves to no collider is dropped here, so callers can pass the result of a
    // lookup straight in.
    if (!c) return false;
    if (c->isTrigger() && !f.triggers) return false;
    // Bit n of the mask stands for layer n. With ~(1 << 2), layer 2 shifts down to 0 and is
    // refused, while layer 3 gives 1. The unsigned cast keeps the shift free of sign extension.
    return ((static_cast<unsigned>(f.mask) >> static_cast<unsigned>(c->gameObject().layer())) & 1u) != 0;
}

bool AcceptObject(const btCollisionObject* o, const Filter& mask) {
    if (o->getUserIndex() == kColliderObject) return Accept(static_cast<ColliderProxy*>(o->getUserPointer())->collider, mask);
    return o->getUserIndex() == kBodyObject;  // its colliders are checked one by one
}

const BodyProxy* BodyOf(const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() == kBodyObject ? static_cast<const BodyProxy*>(o->getUserPointer()) : nullptr;
}

// A static collider's own object, whose rays World::RayStatic may answer.
const ColliderProxy* StaticOf(const btCollisionObject* o) {
    if (o->getUserIndex() != kColliderObject) return nullptr;
    const auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
    return c->rayKind != ColliderProxy::RayKind::None ? c : nullptr;
}

btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    // A local normal is turned by the object's rotation only; it is a direction, so the position
    // must not be added.
    return inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

int ShapeIndex(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// The nearest accepted hit; allocates nothing.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    ClosestRay(const World& w, int m, const btVector3& f, const btVector3& t)
        : ClosestRay(w, m, f, t, Physics::state()) {}
    ClosestRay(const World& w, int m, const btVector3& f, const btVector3& t, const PhysicsState& s)
        : world(w), mask{m, s.queriesHitTriggers}, from(f), to(t), own(s.ownRays) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (staticOnly && !(proxy->m_collisionFilterGroup & (kStatic | kStaticTrigger))) return false;
        if (const BodyProxy* b = own ? BodyOf(proxy) : nullptr) {
            // Boxes and spheres of a body are tested here, exactly and cheaply.
            auto* self = const_cast<ClosestRay*>(this);
            if (World::RayBody(*b, from, to, [&](int i, btScalar t, const btVector3& n) {
                    Collider* c = b->childOwner[static_cast<std::size_t>(i)];
                    if (!Accept(c, mask) || t > self->m_closestHitFraction) return;
                    self->m_closestHitFraction = t;
                    self->m_collisionObject = b->rb.get();
                    self->collider = c;
                    self->normal = n;
                    self->triangle = -1;
                }))
                return false;
        }
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!AcceptObject(o, mask)) return false;
        if (const ColliderProxy* c = own ? StaticOf(o) : nullptr) {
            // Static boxes, spheres and meshes are answered here, without Bullet's narrow phase.
            auto* self = const_cast<ClosestRay*>(this);
            if (World::RayStatic(*c, from, to, m_closestHitFraction, [&](btScalar t, const btVector3& n, int tri) {
                    if (t > self->m_closestHitFraction) return;
                    self->m_closestHitFraction = t;
                    self->m_collisionObject = o;
                    self->collider = c->collider;
                    self->normal = n;
                    self->triangle = c->collider->type() == ColliderType::Mesh ? tri : -1;
                }))
                return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int idx = ShapeIndex(r);
        Collider* c = world.Resolve(r.m_collisionObject, idx);
        if (!Accept(c, mask) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = WorldNormal(r, normalInWorldSpace);
        triangle = c->type() == ColliderType::Mesh ? idx : -1;
        return r.m_hitFraction;
    }
    const World& world;
    Filter mask;
    btVector3 from, to;
    bool own;
    bool staticOnly = false;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

// Every accepted hit, into the caller's vector.
struct AllRays final : btCollisionWorld::RayResultCallback {
    AllRays(const World& w, int m, std::vector<RaycastHit>& o, const Vector3& from, const Vector3& dir, float len)
        : AllRays(w, m, o, from, dir, len, Physics::state()) {}
    AllRays(const World& w, int m, std::vector<RaycastHit>& o, const Vector3& from, const Vector3& dir, float len,
            const PhysicsState& s)
        : world(w), mask{m, s.queriesHitTriggers}, out(o), origin(from), direction(dir), length(len), own(s.ownRays) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (const BodyProxy* b = own ? BodyOf(proxy) : nullptr) {
            auto* self = const_cast<AllRays*>(this);
            if (World::RayBody(*b, ToBt(origin), ToBt(origin + direction * length),
                               [&](int i, btScalar t, const btVector3& n) {
                                   self->Add(b->childOwner[static_cast<std::size_t>(i)], t, n, -1);
                               }))
                return false;
        }
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!AcceptObject(o, mask)) return false;
        if (const ColliderProxy* c = own ? StaticOf(o) : nullptr) {
            auto* self = const_cast<AllRays*>(this);
            if (World::RayStatic(*c, ToBt(origin), ToBt(origin + direction * length), 1,
                                 [&](btScalar t, const btVector3& n, int tri) {
                                     self->m_collisionObject = o;
                                     self->Add(c->collider, t, n, tri);
                                 }))
                return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int idx = ShapeIndex(r);
        Collider* c = world.Resolve(r.m_collisionObject, idx);
        m_collisionObject = r.m_collisionObject;
        Add(c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), idx);
        return m_closestHitFraction;  // stays 1: the ray is not shortened
    }
    void Add(Collider* c, btScalar fraction, const btVector3& n, int idx) {
        if (!Accept(c, mask)) return;
        RaycastHit h;
        h.distance = fraction * length;
        h.point = origin + direction * h.distance;
        h.normal = n.length2() > 0 ? glm::normalize(FromBt(n)) : Vector3(0);
        h.triangleIndex = c->type() == ColliderType::Mesh ? idx : -1;
        h.collider_ = Ref<Collider>(c);
        out.push_back(std::move(h));
    }
    const World& world;
    Filter mask;
    std::vector<RaycastHit>& out;
    Vector3 origin, direction;
    float length;
    bool own;
};

// The ray's end points; false for a ray that can hit nothing.
bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
    // An infinite maxDistance is allowed, being the default; only NaN is refused.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        World& w = World::Get();
        // The flag is kept in the world, so a bad ray cast every frame logs once and not every
        // time.
        if (!w.warnedBadRay) Log::Warning("Physics.Raycast: a ray with non-finite values hits nothing");
        w.warnedBadRay = true;
        return false;
    }
    const float len = glm::length(direction);
    // A zero direction or a distance of zero or less is an ordinary miss, with no warning.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    dir = direction / len;
    // Cutting the default infinity to MaxRayDistance keeps the end point origin + dir * length
    // computable. Direction (0, 0, 4) becomes (0, 0, 1), so distances count in world units and not
    // in multiples of the given vector.
    length = std::min(maxDistance, Physics::MaxRayDistance);
    return true;
}

// Brings the world up to date before a query; a null result means there is no dynamics world, and
// the ray casts then report no hit.
World* ReadyWorld() {
    World& w = World::Get();
    w.Sync();
    w.SyncPoses(false);
    return w.dynamics() ? &w : nullptr;
}

}  // namespace

void Physics::Install() {
    World& w = World::Get();
    // Dropping the earlier hook first keeps a second Install from stepping the world twice per
    // fixed step.
    if (w.hookId) FrameLoop::RemoveHook(w.hookId);  // after FrameLoop::ClearHooks the old id is simply gone
    w.hookId = FrameLoop::AddHook(FramePhase::PhysicsStep, [] { Physics::Step(Time::fixedDeltaTime()); });
}

void Physics::Shutdown() {
    // Freeing the world under a contact callback would pull Bullet's objects from under the step.
    Engine::Current().RunWhenSafe([] {
        World* w = Engine::Current().Find<World>();
        if (!w) return;
        if (w->hookId) FrameLoop::RemoveHook(w->hookId);
        // Cleared so that a later Install does not try to remove an id that is no longer its own.
        w->hookId = 0;
        w->Shutdown();
    });
}

void Physics::Step(float dt) {
    // Must be alive for the whole step: a Shutdown asked for by a callback waits for this walk to
    // end.
    Engine::WalkGuard walk;  // its contact callbacks run user code
    World::Get().Step(dt);
}

void Physics::SyncTransforms() {
    World& w = World::Get();
    w.Sync();
    // Passes true where ReadyWorld passes false: this explicit call pushes moves made since the
    // last query's sync in the same frame.
    w.SyncPoses(true);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

namespace {

// A short ray (a wheel's, the chase camera's) meets the objects near it from the world's own
// index, each tested as Bullet's broadphase walk would test it; a long one walks Bullet's tree.
// A first-hit callback stops once it holds a hit at the ray's start, as Bullet's walk does.
// Colliders the query's filter turns away are left out of the walk: its needsCollision would
// refuse each of them before anything else.
void CastRay(World& w, const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb, bool own,
             const Filter& filter) {
    auto sees = [&filter](const Collider* c) { return Accept(c, filter); };
    const bool near = own && w.VisitNear(from, to, sees, [&](btCollisionObject& o) {
        if (cb.m_closestHitFraction == btScalar(0) || !cb.needsCollision(o.getBroadphaseHandle())) return;
        // Bullet's narrow phase, for what the tests here do not answer (rare on a short ray).
        btTransform fromT, toT;
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        btCollisionWorld::rayTestSingle(fromT, toT, &o, o.getCollisionShape(), o.getWorldTransform(), cb);
    });
    if (!near) w.dynamics()->rayTest(from, to, cb);
}

bool ClosestHit(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                bool staticOnly, bool solidOnly = false) {
    Vector3 dir;
    float length = 0.0f;
    if (!PrepareRay(origin, direction, maxDistance, dir, length)) return false;
    World* w = ReadyWorld();
    if (!w) return false;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb(*w, layerMask, from, to);
    cb.staticOnly = staticOnly;
    if (solidOnly) cb.mask.triggers = false;
    CastRay(*w, from, to, cb, cb.own, cb.mask);
    if (!cb.collider) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = cb.normal.length2() > 0 ? glm::normalize(FromBt(cb.normal)) : Vector3(0);
    hit.triangleIndex = cb.triangle;
    // A wheel meets the same road step after step: its hit keeps the handle it holds.
    if (hit.collider_.get() != cb.collider) hit.collider_ = Ref<Collider>(cb.collider);
    return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return ClosestHit(origin, direction, hit, maxDistance, layerMask, false);
}

bool Physics::RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            int layerMask) {
    return ClosestHit(origin, direction, hit, maxDistance, layerMask, true);
}

bool Physics::RaycastStaticSolid(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                 int layerMask) {
    return ClosestHit(origin, direction, hit, maxDistance, layerMask, true, true);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    RaycastAll(ray, hits, maxDistance, layerMask);
    return hits;
}

int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, int layerMask) {
    results.clear();
    Vector3 dir;
    float length = 0.0f;
    if (!PrepareRay(ray.origin, ray.direction, maxDistance, dir, length)) return 0;
    World* w = ReadyWorld();
    if (!w) return 0;
    AllRays cb(*w, layerMask, results, ray.origin, dir, length);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
    // An object met twice adds its hits twice, which the one-hit-per-collider pass below folds.
    CastRay(*w, from, to, cb, cb.own, cb.mask);
    // One hit per collider (a mesh reports every triangle it crosses), nearest first.
    auto byCollider = [](const RaycastHit& a, const RaycastHit& b) {
        const auto ia = a.collider()->creationIndex(), ib = b.collider()->creationIndex();
        return ia != ib ? ia < ib : a.distance < b.distance;
    };
    std::sort(results.begin(), results.end(), byCollider);
    results.erase(std::unique(results.begin(), results.end(),
                              [](const RaycastHit& a, const RaycastHit& b) { return a.collider() == b.collider(); }),
                  results.end());
    std::sort(results.begin(), results.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider()->creationIndex() < b.collider()->creationIndex();
    });
    return static_cast<int>(results.size());
}

long Physics::stepCount() { return World::Get().steps; }

int Physics::simulatedBodyCount() { return World::Get().SimulatedBodies(); }

long Physics::quietMeshPairSkips() { return World::Get().quietSkips(); }

long Physics::bulletAllocationCount() {
    (void)allocatorSet;
    return bulletAllocations.load(std::memory_order_relaxed);
}

// ---- small value types ----

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    // Looked up at the time of the call, so a hit kept for later gives the collider's present
    // body, not the one it had when the ray was cast.
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider();
    if (!c) return nullptr;
    // The body's Transform is preferred, so a hit on a child collider leads to the object that
    // moves.
    if (Rigidbody* rb = c->attachedRigidbody()) return &rb->transform();
    return &c->transform();
}

GameObject* Collision::gameObject() const {
    // Follows the same preference as RaycastHit::transform, but reads the stored rigidbody_ and
    // does not look the body up again.
    if (rigidbody_) return &rigidbody_->gameObject();
    return collider_ ? &collider_->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    // Goes through gameObject() so the two agree on which object is the other side, and null
    // passes through.
    GameObject* go = gameObject();
    return go ? &go->transform() : nullptr;
}

}  // namespace engine
