// The Bullet world: collider and body records, structure sync, the fixed step and its contact callbacks.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CompoundCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

// Debian's libbullet is the float build; its headers must be read the same way.
static_assert(sizeof(btScalar) == sizeof(float), "engine_physics needs the float build of Bullet");

namespace engine::physics_detail {

namespace {

constexpr float kMinHalfExtent = 1e-4f;
// Static compounds of more boxes than this get an AABB tree over their children.
constexpr std::size_t kCompoundTreeFrom = 4;

// Groups a body or collider of the given group may meet. Bullet's default filter asks both sides,
// so the table has to stay symmetric: kStatic lists kMovingTrigger and kMovingTrigger lists
// kStatic. Adding a group to one row alone has no effect. Static against static, static against
// static trigger and kinematic against kinematic are left out, so those pairs never reach the
// narrow phase. The default row serves kMovingTrigger.
int MaskOf(int group) {
    switch (group) {
        case kDynamic: return kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;
        case kStatic: return kDynamic | kMovingTrigger;
        case kKinematic: return kDynamic | kStaticTrigger | kMovingTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kMovingTrigger;
        default: return kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;
    }
}

Vector3 Abs(const Vector3& v) { return Vector3(std::abs(v.x), std::abs(v.y), std::abs(v.z)); }
float MaxOf(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

std::string NameOf(const Component& c) { return "'" + c.gameObject().name() + "'"; }

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Whether a ray hit on triangle (a, b, c) may lie over the x-z rectangle. Bullet's triangle test
// accepts points up to 1e-4 of the triangle's height beyond each edge, in its plane: inside the
// triangle grown about its incentre by 1 + 1e-4 * perimeter / shortest edge (taken twice here),
// which projects to x-z as the same growth of the projected triangle. That triangle is tested
// against the rectangle widened by the box's pad (separating axes, in double); a degenerate
// triangle reaches every cell of its box.
bool TriangleReachesRect(const float* a, const float* b, const float* c, float x0, float z0, float x1, float z1) {
    const double p[3][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}};
    auto len = [&](int i, int j) {
        const double dx = p[j][0] - p[i][0], dy = p[j][1] - p[i][1], dz = p[j][2] - p[i][2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const double ea = len(1, 2), eb = len(2, 0), ec = len(0, 1);  // opposite a, b, c
    const double perimeter = ea + eb + ec, shortest = std::min({ea, eb, ec});
    if (!(shortest > 1e-9 * perimeter)) return true;
    const double grow = 1.0 + 2e-4 * perimeter / shortest;
    if (grow > 2.0) return true;
    double x[3], z[3];
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    const double ix = (ea * p[0][0] + eb * p[1][0] + ec * p[2][0]) / perimeter;
    const double iz = (ea * p[0][2] + eb * p[1][2] + ec * p[2][2]) / perimeter;
    for (int k = 0; k < 3; ++k) {
        minX = std::min(minX, p[k][0]);
        maxX = std::max(maxX, p[k][0]);
        minZ = std::min(minZ, p[k][2]);
        maxZ = std::max(maxZ, p[k][2]);
        x[k] = ix + grow * (p[k][0] - ix);
        z[k] = iz + grow * (p[k][2] - iz);
    }
    // The pad the triangle's box was widened by.
    const double pad = 2e-4 * std::max(maxX - minX, maxZ - minZ) + 1e-5;
    const double rx0 = x0 - pad, rz0 = z0 - pad, rx1 = x1 + pad, rz1 = z1 + pad;
    const double cornersX[4] = {rx0, rx1, rx1, rx0}, cornersZ[4] = {rz0, rz0, rz1, rz1};
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3, o = (k + 2) % 3;
        // The edge's normal in x-z; the rectangle is apart when all its corners lie beyond the
        // edge, on the side away from the third vertex.
        const double nx = z[j] - z[k], nz = x[k] - x[j];
        const double side = nx * (x[o] - x[k]) + nz * (z[o] - z[k]);
        if (side == 0.0) return true;  // edge-on in x-z: the box test decides
        bool apart = true;
        for (int q = 0; q < 4 && apart; ++q)
            apart = (nx * (cornersX[q] - x[k]) + nz * (cornersZ[q] - z[k])) * side < 0.0;
        if (apart) return false;
    }
    return true;
}

// Appends a box piece from world-space half extents. The volume uses the clamped extents: half (1,
// 0.5, 0.5) gives 8 * 0.25 = 2.
void AddBox(std::vector<Piece>& out, const Vector3& half, const Vector3& pos, const Quaternion& rot) {
    const Vector3 h = glm::max(half, Vector3(kMinHalfExtent));
    Piece p;
    p.shape = std::make_unique<btBoxShape>(ToBt(h));
    p.position = pos;
    p.rotation = rot;
    p.volume = 8.0f * h.x * h.y * h.z;
    out.push_back(std::move(p));
}

// The collider's convex pieces in world space (a mesh has none: it is built separately).
void MakePieces(const Collider& c, std::vector<Piece>& out) {
    const Transform& t = c.transform();
    // Extents take the size of the scale without its sign, because a mirrored object would
    // otherwise give negative extents. A box of size (2, 1, 1) under scale (-3, 1, 1) gets half
    // extents (3, 0.5, 0.5). The centres go through TransformPoint instead, which keeps the
    // mirroring.
    const Vector3 s = Abs(t.lossyScale());
    const Quaternion rot = t.rotation();
    switch (c.type()) {
        case ColliderType::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            AddBox(out, Abs(b.size()) * 0.5f * s, t.TransformPoint(b.center()), rot);
            break;
        }
        case ColliderType::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            // A sphere can't be stretched, so the largest scale axis wins: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            const float r = std::max(std::abs(sp.radius()) * MaxOf(s), kMinHalfExtent);
            Piece p;
            p.shape = std::make_unique<btSphereShape>(r);
            p.position = t.TransformPoint(sp.center());
            p.rotation = rot;
            p.volume = 4.0f / 3.0f * Math::PI * r * r * r;
            out.push_back(std::move(p));
            break;
        }
        case ColliderType::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // A direction other than 0, 1 or 2 falls back to the y axis, which also keeps s[axis]
            // in range.
            const int axis = (cap.direction() == 0 || cap.direction() == 2) ? cap.direction() : 1;
            // The radius follows the larger of the two scales across the axis, the length follows
            // the scale along it. For a y capsule of radius 0.5 and height 2 under scale (2, 3,
            // 1), across is 2, r is 1 and cyl is 2 * 3 - 2 * 1 = 4.
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float r = std::max(std::abs(cap.radius()) * across, kMinHalfExtent);
            // The collider's height includes both round caps, while Bullet's capsule takes just
            // the cylinder between them. A height below two radii gives 0, which is a sphere.
            const float cyl = std::max(std::abs(cap.height()) * s[axis] - 2.0f * r, 0.0f);
            Piece p;
            if (axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) p.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else p.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            p.position = t.TransformPoint(cap.center());
            p.rotation = rot;
            p.volume = Math::PI * r * r * cyl + 4.0f / 3.0f * Math::PI * r * r * r;
            out.push_back(std::move(p));
            break;
        }
        case ColliderType::Compound: {
            const auto& cc = static_cast<const CompoundCollider&>(c);
            for (const auto& b : cc.boxes())
                AddBox(out, Abs(b.size) * 0.5f * s, t.TransformPoint(b.center), rot * b.rotation);
            break;
        }
        case ColliderType::Mesh: break;
    }
}

// A box against a trigger box: a trigger needs to know whether the two overlap, not where they
// touch, so the manifold holds one point at the least penetration (separating-axis test) instead
// of the clipped contact patch the solver would want. It is emptied and refilled every step.
class TriggerBoxBox final : public btActivatingCollisionAlgorithm {
public:
    TriggerBoxBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                  const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {
        if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
            manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~TriggerBoxBox() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        const btVector3 ha = static_cast<const btBoxShape*>(a->getCollisionShape())->getHalfExtentsWithMargin();
        const btVector3 hb = static_cast<const btBoxShape*>(b->getCollisionShape())->getHalfExtentsWithMargin();
        btScalar depth = 0;
        btVector3 normal(0, 1, 0);
        if (BoxesOverlap(ta, ha, tb, hb, depth, normal)) out->addContactPoint(normal, ta.getOrigin() - normal * depth, -depth);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    // Whether two boxes overlap (separating-axis test); on overlap, the least penetration and its
    // axis, pointing from B to A.
    static bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb,
                             btScalar& depthOut, btVector3& normalOut) {
        const btMatrix3x3& ra = ta.getBasis();
        const btMatrix3x3& rb = tb.getBasis();
        const btVector3 ax[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
        const btVector3 bx[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
        const btVector3 d = ta.getOrigin() - tb.getOrigin();  // from B to A
        btScalar best = BT_LARGE_FLOAT;
        btVector3 normal(0, 1, 0);
        // Overlap along unit axis L: the boxes' radii minus the centres' distance; false once separated.
        // Whether one box lies wholly inside the other along all of that one's own face axes.
        bool aInB = true, bInA = true;
        auto axis = [&](const btVector3& l, int face) {
            const btScalar pa = ha.x() * btFabs(ax[0].dot(l)) + ha.y() * btFabs(ax[1].dot(l)) + ha.z() * btFabs(ax[2].dot(l));
            const btScalar pb = hb.x() * btFabs(bx[0].dot(l)) + hb.y() * btFabs(bx[1].dot(l)) + hb.z() * btFabs(bx[2].dot(l));
            const btScalar along = btFabs(d.dot(l));
            const btScalar depth = pa + pb - along;
            if (depth <= 0) return false;
            if (depth < best) {
                best = depth;
                normal = d.dot(l) < 0 ? -l : l;
            }
            if (face == 0) bInA = bInA && along + pb <= pa;
            if (face == 1) aInB = aInB && along + pa <= pb;
            return true;
        };
        for (int i = 0; i < 3; ++i)
            if (!axis(ax[i], 0) || !axis(bx[i], 1)) return false;
        // A box inside the other (a vehicle in a big volume, the usual case) overlaps it for sure.
        if (!aInB && !bInA) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const btVector3 l = ax[i].cross(bx[j]);
                    const btScalar len2 = l.length2();
                    if (len2 < btScalar(1e-6)) continue;  // parallel edges: the face axes decide
                    if (!axis(l / btSqrt(len2), 2)) return false;
                }
        }
        depthOut = best;
        normalOut = normal;
        return true;
    }

    // Box pairs with a trigger side get this; all others Bullet's own box-box.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        // Bullet's own factory, used when both objects have contact response and the solver needs
        // a full contact patch.
        btBoxBoxCollisionAlgorithm::CreateFunc solid;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse())
                return solid.CreateCollisionAlgorithm(ci, a, b);
            // The memory has to come from the dispatcher, because the dispatcher is also what
            // destroys the algorithm and takes the memory back.
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxBox));
            return new (mem) TriggerBoxBox(ci, a, b);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

// Registered by address in EnsureWorld, so it must outlive the dispatcher. It holds nothing that
// belongs to one world and can serve a world built again after Shutdown.
TriggerBoxBox::CreateFunc triggerBoxBox;

// A body's compound of boxes against a static triangle mesh (the car over the road). Bullet walks
// the mesh's tree for each box every step and turns away, one by one, the triangles the box is
// clear of: the body rides on its wheels' rays and touches the road only in a bump. This pair first
// proves, with a margin far above float rounding, that Bullet's step would find nothing and change
// nothing: every box manifold is empty, each box's overlap with the mesh's bounds matches whether
// Bullet keeps a box algorithm, and every triangle the tree could report is turned away by Bullet's
// own tests (the box's bounds, or the box lying wholly on one side of the triangle's plane beyond
// the contact threshold). Then the step skips Bullet's work; otherwise Bullet does all of it.
// The triangles come from one walk over a box around the box, kept until the box leaves it.
class QuietMeshPair final : public btCompoundCollisionAlgorithm {
public:
    QuietMeshPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                  const btCollisionObjectWrapper* b, bool swapped, QuietPairs* quiet)
        : btCompoundCollisionAlgorithm(ci, a, b, swapped), quiet_(quiet) {}

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                          btManifoldResult* out) override {
        // The pair's first test is Bullet's own: it sizes the algorithm's lists once, as it
        // always did, so later steps allocate nothing even when Bullet takes over in a bump.
        if (tested_ && quiet_->enabled && Quiet(a, b, out)) {
            ++quiet_->skipped;
            return;
        }
        tested_ = true;
        btCompoundCollisionAlgorithm::processCollision(a, b, info, out);
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) : swapped_(swapped) {}
        QuietPairs* quiet = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(QuietMeshPair));
            return new (mem) QuietMeshPair(ci, a, b, swapped_, quiet);
        }

    private:
        bool swapped_;
    };

private:
    // Far above the rounding of Bullet's float sums at these sizes (a course is a few km across).
    static constexpr btScalar kSlack = btScalar(0.01);
    static constexpr btScalar kPerUnit = btScalar(1e-6);
    // A box's query meets at most this many cells of the mesh's grid; a bigger one is Bullet's.
    static constexpr int kMaxCells = 64;
    // How far around a box's query the kept triangles reach.
    static constexpr float kReach = 0.75f;

    struct Near {
        bool valid = false;
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // mesh space
        std::vector<std::uint32_t> items;
    };
    // A triangle's bounds clear of the box (lo, hi).
    static bool Apart(const MeshContactGrid::Triangle& t, const float* lo, const float* hi) {
        return (t.lo[0] > hi[0]) | (t.hi[0] < lo[0]) | (t.lo[1] > hi[1]) | (t.hi[1] < lo[1]) | (t.lo[2] > hi[2]) |
               (t.hi[2] < lo[2]);
    }
    static btScalar MaxAbs(const btVector3& v) { return btMax(btFabs(v.x()), btMax(btFabs(v.y()), btFabs(v.z()))); }

public:
    // The mesh's triangles with their bounds and planes, and a grid over them, from the same
    // vertices Bullet reads.
    static void Build(ColliderProxy& p) {
        MeshContactGrid& g = p.contact;
        g.built = true;
        const std::size_t n = p.meshIndices.size() / 3;
        g.triangles.resize(n);
        std::vector<float> boxes(4 * n);
        for (std::size_t i = 0; i < n; ++i) {
            btVector3 v[3];
            for (int k = 0; k < 3; ++k) {
                const float* f = &p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i + k])];
                v[k] = btVector3(f[0], f[1], f[2]);
            }
            MeshContactGrid::Triangle& t = g.triangles[i];
            btVector3 lo = v[0], hi = v[0];
            lo.setMin(v[1]);
            lo.setMin(v[2]);
            hi.setMax(v[1]);
            hi.setMax(v[2]);
            const btVector3 e1 = v[1] - v[0], e2 = v[2] - v[0];
            const btVector3 c = e1.cross(e2);
            const btScalar c2 = c.length2(), e = e1.length2() * e2.length2();
            btVector3 normal(0, 0, 0);
            btScalar d = 0, turn = 0;
            // sin² of the corner angle at least 1e-4: the normal's direction is then good to well
            // under the per-distance slack below, in Bullet's sums and in these.
            if (c2 > btScalar(1e-4) * e && c2 > btScalar(1e-20)) {
                normal = c / btSqrt(c2);
                d = normal.dot(v[0]);
                turn = btScalar(1e-5) / btSqrt(c2 / e);
            }
            for (int k = 0; k < 3; ++k) {
                t.lo[k] = lo[k];
                t.hi[k] = hi[k];
                t.n[k] = normal[k];
            }
            t.d = d;
            t.turn = turn;
            boxes[4 * i] = lo.x();
            boxes[4 * i + 1] = lo.z();
            boxes[4 * i + 2] = hi.x();
            boxes[4 * i + 3] = hi.z();
        }
        // Every cell of each triangle's box: the test below works from the bounds.
        g.grid.Build(boxes, [](std::size_t, float, float, float, float) { return true; }, 4.0f);
    }

private:
    bool Quiet(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btManifoldResult* out) {
        const btCollisionObjectWrapper* self = m_isSwapped ? b : a;
        const btCollisionObjectWrapper* other = m_isSwapped ? a : b;
        if (out->m_closestPointDistanceThreshold != 0) return false;
        const auto* compound = static_cast<const btCompoundShape*>(self->getCollisionShape());
        const btCollisionShape* mesh = other->getCollisionShape();
        const btCollisionObject* meshObject = other->getCollisionObject();
        if (mesh->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || !meshObject->isStaticObject() ||
            meshObject->getUserIndex() != kColliderObject || other->getCollisionShape() != meshObject->getCollisionShape())
            return false;
        auto& proxy = *static_cast<ColliderProxy*>(meshObject->getUserPointer());
        if (proxy.meshIndices.empty()) return false;
        if (!proxy.contact.built) return false;
        const MeshContactGrid& grid = proxy.contact;
        const int n = compound->getNumChildShapes();
        if (compound->getUpdateRevision() != m_compoundShapeRevision || compound->getDynamicAabbTree() || n == 0 ||
            m_childCollisionAlgorithms.size() != n)
            return false;
        const btTransform& meshPose = other->getWorldTransform();
        if (std::memcmp(&meshPose, &meshAt_, sizeof(btTransform)) != 0) {
            meshAt_ = meshPose;
            meshToLocal_ = meshPose.inverse();
            meshIdentity_ = meshPose.getOrigin() == btVector3(0, 0, 0) && meshPose.getBasis() == btMatrix3x3::getIdentity();
            mesh->getAabb(meshPose, meshLo_, meshHi_);
        }
        const btScalar meshMargin = mesh->getMargin();
        const btTransform& body = self->getWorldTransform();
        if (near_.size() != static_cast<std::size_t>(n)) {
            // Room for what a car's box meets on a road, so a drive's steps allocate nothing.
            near_.resize(static_cast<std::size_t>(n));
            for (Near& nr : near_) nr.items.reserve(64);
        }
        for (int i = 0; i < n; ++i) {
            btCollisionAlgorithm* algo = m_childCollisionAlgorithms[i];
            const btCollisionShape* child = compound->getChildShape(i);
            if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
            const btVector3 h = static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin();
            const btTransform world = body * compound->getChildTransform(i);
            const btMatrix3x3& wb = world.getBasis();
            const btVector3& wo = world.getOrigin();
            const btScalar slack = kSlack + kPerUnit * btMax(MaxAbs(wo), MaxAbs(meshAt_.getOrigin()));
            // The box's bounds against the mesh's, as Bullet decides whether the box keeps its algorithm.
            btScalar depth = BT_LARGE_FLOAT;
            for (int k = 0; k < 3; ++k) {
                const btScalar e = btFabs(wb[k][0]) * h[0] + btFabs(wb[k][1]) * h[1] + btFabs(wb[k][2]) * h[2];
                depth = btMin(depth, btMin(wo[k] + e - meshLo_[k], meshHi_[k] - (wo[k] - e)));
            }
            if (depth < -slack) {
                if (algo) return false;
                continue;
            }
            if (depth <= slack || !algo) return false;
            manifolds_.resize(0);
            algo->getAllContactManifolds(manifolds_);
            if (manifolds_.size() != 1 || manifolds_[0]->getNumContacts() != 0) return false;
            const btScalar threshold = manifolds_[0]->getContactBreakingThreshold();
            // The box in the mesh's frame, where Bullet looks for its triangles.
            const btTransform local = meshIdentity_ ? world : meshToLocal_ * world;
            const btMatrix3x3& lb = local.getBasis();
            const btVector3& c = local.getOrigin();
            float lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                const btScalar e = btFabs(lb[k][0]) * h[0] + btFabs(lb[k][1]) * h[1] + btFabs(lb[k][2]) * h[2] + meshMargin;
                lo[k] = c[k] - e - slack;
                hi[k] = c[k] + e + slack;
            }
            // The triangles whose bounds reach a box around the query, kept until the query leaves it.
            Near& nr = near_[static_cast<std::size_t>(i)];
            if (!nr.valid || !(lo[0] >= nr.lo[0] && lo[1] >= nr.lo[1] && lo[2] >= nr.lo[2] && hi[0] <= nr.hi[0] &&
                               hi[1] <= nr.hi[1] && hi[2] <= nr.hi[2])) {
                for (int k = 0; k < 3; ++k) {
                    nr.lo[k] = lo[k] - kReach;
                    nr.hi[k] = hi[k] + kReach;
                }
                nr.items.clear();
                // A triangle over several cells is kept once.
                if (seen_.size() != grid.triangles.size()) seen_.assign(grid.triangles.size(), 0);
                if (++visit_ == 0) {
                    std::fill(seen_.begin(), seen_.end(), 0);
                    visit_ = 1;
                }
                auto keep = [&](std::uint32_t index) {
                    if (seen_[index] == visit_) return;
                    seen_[index] = visit_;
                    if (!Apart(grid.triangles[index], nr.lo, nr.hi)) nr.items.push_back(index);
                };
                nr.valid = grid.grid.Visit(nr.lo[0], nr.lo[2], nr.hi[0], nr.hi[2], keep, kMaxCells);
                if (!nr.valid) return false;
            }
            for (std::uint32_t index : nr.items) {
                const MeshContactGrid::Triangle& t = grid.triangles[index];
                if (Apart(t, lo, hi)) continue;  // Bullet's bounds test turns it away
                if (t.turn == 0) return false;
                const btVector3 normal(t.n[0], t.n[1], t.n[2]);
                const btVector3 m = normal * lb;  // the normal in the box's axes
                const btScalar r = btFabs(m.x()) * h.x() + btFabs(m.y()) * h.y() + btFabs(m.z()) * h.z();
                const float* v0 = &proxy.meshVertices[3 * static_cast<std::size_t>(proxy.meshIndices[3 * static_cast<std::size_t>(index)])];
                const btScalar far = btFabs(c.x() - v0[0]) + btFabs(c.y() - v0[1]) + btFabs(c.z() - v0[2]) + r;
                // Bullet's early out: the box wholly on one side of the plane, beyond the threshold.
                if (!(btFabs(normal.dot(c) - t.d) - r > threshold + slack + t.turn * far)) return false;
            }
        }
        return true;
    }

    QuietPairs* quiet_;
    bool tested_ = false;
    btTransform meshAt_ = btTransform(btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0), btVector3(0, 0, 0));
    btTransform meshToLocal_;
    bool meshIdentity_ = false;
    btVector3 meshLo_{0, 0, 0}, meshHi_{0, 0, 0};
    btManifoldArray manifolds_;
    std::vector<Near> near_;
    std::vector<std::uint32_t> seen_;  // per triangle, the walk that last kept it
    std::uint32_t visit_ = 0;
};


// Inertia of a solid piece about its own centre, in its own axes.
Vector3 PieceInertia(const Piece& p, float mass) {
    btVector3 li(0, 0, 0);
    p.shape->calculateLocalInertia(mass, li);
    return FromBt(li);
}

// Bullet's world with two of its per-body passes cut to what this game's bodies need, with the same
// results: no body here is swept (continuous collision is never switched on) and none has Bullet's
// damping (Rigidbody drag is applied by World::Step), so the predictive-contact pass only resets
// each body's hit fraction, and damping before the motion prediction multiplies by pow(1, dt) = 1.
// A body that does have either takes Bullet's own pass.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                return;
            }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
    }
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace

// The world belongs to the current engine, so the reference must not be kept across a change of
// engine.
World& World::Get() { return Engine::Current().Get<World>(); }

// ---- registration ----

void World::AddCollider(Collider* c) {
    if (c->proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = c;
    p->placed = &c->transform();
    p->order = c->creationIndex();
    c->proxy_ = p.get();
    auto pos = std::upper_bound(colliders_.begin(), colliders_.end(), p->order,
                                [](std::uint64_t o, const auto& q) { return o < q->order; });
    colliders_.insert(pos, std::move(p));
    structureDirty_ = true;
}

void World::RemoveCollider(Collider* c, bool raiseExits) {
    ColliderProxy* p = c->proxy_;
    if (!p) return;
    if (p->volume) volumesDirty_ = true;
    RemovePairsOf(c, raiseExits);
    ClearColliderObject(*p);
    if (p->member && p->attached && p->attached->proxy_) {
        // Its shapes are in the body's compound: take the body out until it is rebuilt without them.
        BodyProxy& b = *p->attached->proxy_;
        RemoveBodyFromWorld(b);
        std::replace(b.childOwner.begin(), b.childOwner.end(), c, static_cast<Collider*>(nullptr));
        b.dirty = true;
        structureDirty_ = true;
    }
    c->proxy_ = nullptr;
    // From the back: an unload removes the last-made first, so the search and the shift stay short.
    auto it = std::find_if(colliders_.rbegin(), colliders_.rend(), [p](const auto& q) { return q.get() == p; });
    if (it != colliders_.rend()) colliders_.erase(std::next(it).base());
    if (!inDelivery_) FlushRemovalExits();
    DropIfEmpty();
}

// Marks the collider for a new body lookup and a new shape. The work waits for Sync, so several
// changes in a row cost one rebuild.
void World::ColliderChanged(Collider* c) {
    if (!c->proxy_) return;
    c->proxy_->dirty = true;
    c->proxy_->rebuild = true;
    structureDirty_ = true;
}

// Ends the collider's current pairs before its role changes. Each Pair remembers whether it was a
// trigger pair when found, so the exits follow the old role, and if the two still touch the next
// step reports a fresh enter under the new one.
void World::TriggerChanged(Collider* c) {
    if (!c->proxy_) return;
    RemovePairsOf(c, true);
    if (!inDelivery_) FlushRemovalExits();
    ColliderChanged(c);
}

// Registers the body, with its Bullet object left to Sync. Marking all colliders dirty costs a
// parent search each, but ResolveCollider rebuilds just those whose owner or role really changed.
void World::AddBody(Rigidbody* rb) {
    if (rb->proxy_) return;
    auto p = std::make_unique<BodyProxy>();
    p->body = rb;
    p->order = rb->creationIndex();
    rb->proxy_ = p.get();
    auto pos = std::upper_bound(bodies_.begin(), bodies_.end(), p->order,
                                [](std::uint64_t o, const auto& q) { return o < q->order; });
    bodies_.insert(pos, std::move(p));
    // Colliders below it may now belong to it.
    for (auto& c : colliders_) c->dirty = true;
    structureDirty_ = true;
}

void World::RemoveBody(Rigidbody* rb) {
    BodyProxy* p = rb->proxy_;
    if (!p) return;
    ClearBody(*p, true);
    for (auto& c : colliders_) {
        if (c->attached != rb) continue;
        if (c->object) ClearColliderObject(*c);  // a follower: ignores this body by pointer
        c->attached = nullptr;
        c->member = false;
        c->dirty = true;
        c->rebuild = true;
    }
    rb->proxy_ = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [p](const auto& q) { return q.get() == p; });
    if (it != bodies_.end()) bodies_.erase(it);
    structureDirty_ = true;
    DropIfEmpty();
}

void World::DropIfEmpty() {
    // The next scene gets a world as new as the first one: Bullet's broadphase tree and pair
    // cache keep a history that would order a later scene's contacts differently, so the same
    // inputs would not always give the same run.
    if (!dynamics_ || stepping || inDelivery_ || !colliders_.empty() || !bodies_.empty()) return;
    const long kept = steps;
    Shutdown();
    steps = kept;
}

// Changed settings are applied by building the whole body again at the next Sync. ClearBody and
// BuildBody carry the velocity of a dynamic body across.
void World::BodyChanged(Rigidbody* rb) {
    if (!rb->proxy_) return;
    rb->proxy_->dirty = true;
    structureDirty_ = true;
}

// Null for an unregistered collider, and also for a new one until Sync has resolved it.
Rigidbody* World::AttachedOf(const Collider* c) const { return c->proxy_ ? c->proxy_->attached : nullptr; }

// Maps a Bullet object and child number back to the collider. The user index tells which proxy
// type the user pointer holds and must be checked before the cast. The result can be null, for
// instance for a removed collider whose piece is still in the compound, so callers have to test
// it.
Collider* World::Resolve(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->childOwner.size())
            return b->childOwner[static_cast<std::size_t>(childIndex)];
        // Without a usable child number the answer is clear only if the body has a single piece.
        // With several pieces it is null rather than a guess.
        return b->childOwner.size() == 1 ? b->childOwner[0] : nullptr;
    }
    return nullptr;
}

// ---- structure ----

void World::EnsureWorld() {
    if (dynamics_) return;
    // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (4 MB); the
    // busiest course has at most six manifolds alive, as only the player's vehicle moves. Past the
    // pool Bullet takes more from the heap, so a pile-up still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 32;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 32;
    pools.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(std::max(sizeof(TriggerBoxBox), sizeof(QuietMeshPair)));
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &triggerBoxBox);
    for (int swapped = 0; swapped < 2; ++swapped) {
        auto create = std::make_unique<QuietMeshPair::CreateFunc>(swapped != 0);
        create->quiet = &quiet_;
        quietCreate_[swapped] = std::move(create);
    }
    dispatcher_->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, quietCreate_[0].get());
    dispatcher_->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, quietCreate_[1].get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&volumeFilter_);
    // Static objects sleep and are re-boxed only when they move.
    dynamics_->setForceUpdateAllAabbs(false);
    appliedGravity_ = Physics::gravity();
    dynamics_->setGravity(ToBt(appliedGravity_));
    for (auto& c : colliders_) c->dirty = c->rebuild = true;
    for (auto& b : bodies_) b->dirty = true;
    structureDirty_ = true;
    steps = 0;
    poseStampFrame_ = poseStampStep_ = -1;
}

void World::Shutdown() {
    for (auto& b : bodies_) {
        ClearBody(*b, true);
        b->dirty = true;
        b->parked = false;
    }
    for (auto& c : colliders_) {
        ClearColliderObject(*c);
        c->dirty = c->rebuild = true;
    }
    index_.Clear();
    followers_.clear();
    volumes_.clear();
    volumesDirty_ = true;
    pairs_.clear();
    scratch_.clear();
    volumePairs_.clear();
    events_.clear();
    removalExits_.clear();
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    structureDirty_ = true;
    steps = 0;
}

// Brings the Bullet objects in line with the registered components. The three passes depend on
// their order: the lookup marks the bodies to build, and a body must exist before its followers,
// which put its new btRigidBody on their ignore list.
void World::Sync() {
    if (!structureDirty_) return;
    EnsureWorld();
    // Cleared after EnsureWorld, which sets the flag itself when it makes a new world.
    structureDirty_ = false;
    // 1. Which body each changed collider belongs to.
    for (auto& c : colliders_)
        if (c->dirty) ResolveCollider(*c);
    // 2. Bodies whose set of colliders or settings changed (marks their followers for step 3).
    for (auto& b : bodies_)
        if (b->dirty) BuildBody(*b);
    // 3. Colliders with an object of their own.
    for (auto& c : colliders_) {
        if (!c->rebuild) continue;
        c->rebuild = false;
        if (!c->member) BuildColliderObject(*c);
    }
}

// The nearest registered Rigidbody on the collider's own object or an ancestor. Bodies without a
// proxy are skipped, so after RemoveBody the search goes on to the next one up.
Rigidbody* World::FindBodyFor(const Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->proxy_) return rb;
        }
    }
    return nullptr;
}

// Counts bodies currently in the Bullet world, kinematic ones included. Parked bodies and those
// waiting for a rebuild are not counted.
int World::SimulatedBodies() const {
    int n = 0;
    for (const auto& b : bodies_) n += b->inWorld ? 1 : 0;
    return n;
}

// Decides between two forms. A member is a solid, non-mesh collider under a body, and its pieces
// go into that body's compound. Anything else, such as a trigger, a mesh or a collider with no
// body, gets an object of its own. The old attached and member values are compared first and
// overwritten at the end.
void World::ResolveCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    Rigidbody* found = FindBodyFor(c);
    const bool member = found && !c.isTrigger() && c.type() != ColliderType::Mesh;
    p.dirty = false;
    // The body it leaves, or stays under without being a member any more, has to be built again
    // without its pieces.
    if (p.member && p.attached && p.attached->proxy_ && (p.attached != found || !member)) p.attached->proxy_->dirty = true;
    if (member) {
        ClearColliderObject(p);
        // A changed shape, or a new member: the body is built again.
        if (p.rebuild || !p.member || p.attached != found) found->proxy_->dirty = true;
        // The body's rebuild covers the shape. A flag left set would do nothing now but cause an
        // extra rebuild if the collider stopped being a member later.
        p.rebuild = false;
    } else if (p.member || p.attached != found) {
        p.rebuild = true;
    }
    // Checking for a change of body keeps the warning from coming back each time the same collider
    // is resolved.
    if (!member && c.type() == ColliderType::Mesh && found && !found->isKinematic() && p.attached != found) {
        Log::Warning("MeshCollider on " + NameOf(c) +
                     " is under a dynamic Rigidbody: it moves with the body but adds no mass");
    }
    p.attached = found;
    p.member = member;
}

void World::BuildBody(BodyProxy& p) {
    Rigidbody& body = *p.body;
    p.dirty = false;
    ClearBody(p, true);

    const Transform& t = body.transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    const Quaternion inv = glm::inverse(rot);

    std::vector<Piece> pieces;
    std::vector<Collider*> owners;
    for (auto& c : colliders_) {
        if (c->attached != &body) continue;
        if (!c->member) {
            c->rebuild = true;  // a follower: rebuilt against the new body
            continue;
        }
        const std::size_t before = pieces.size();
        MakePieces(*c->collider, pieces);
        owners.resize(pieces.size(), c->collider);
        (void)before;
    }

    // Body frame B: the object's origin and rotation, world lengths.
    float totalVolume = 0.0f;
    for (auto& pc : pieces) {
        pc.position = inv * (pc.position - pos);
        pc.rotation = glm::normalize(inv * pc.rotation);
        totalVolume += pc.volume;
    }
    const float mass = body.mass_;
    std::vector<float> masses(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        masses[i] = totalVolume > 0.0f ? mass * pieces[i].volume / totalVolume : mass / static_cast<float>(pieces.size());

    Vector3 autoComB(0);
    for (std::size_t i = 0; i < pieces.size(); ++i) autoComB += pieces[i].position * (masses[i] / mass);
    p.autoCom = t.InverseTransformPoint(pos + rot * autoComB);
    const Vector3 comB = body.comSet_ ? inv * (t.TransformPoint(body.com_) - pos) : autoComB;

    // Inertia about the centre of mass; Bullet keeps the diagonal in body axes.
    glm::mat3 tensor(0.0f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Vector3 li = PieceInertia(pieces[i], masses[i]);
        const glm::mat3 r = glm::mat3_cast(pieces[i].rotation);
        const glm::mat3 d(li.x, 0, 0, 0, li.y, 0, 0, 0, li.z);
        const Vector3 off = pieces[i].position - comB;
        tensor += r * d * glm::transpose(r) +
                  masses[i] * (glm::dot(off, off) * glm::mat3(1.0f) - glm::outerProduct(off, off));
    }
    Vector3 inertia = pieces.empty() ? Vector3(mass / 6.0f) : Vector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    inertia = glm::max(inertia, Vector3(mass * 1e-6f));
    p.inertia = inertia;

    p.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(pieces.size()));
    p.childOwner = owners;
    p.rayPieces.clear();
    bool analytic = true;
    for (auto& pc : pieces) {
        const btTransform local = MakeTransform(pc.position - comB, pc.rotation);
        p.compound->addChildShape(local, pc.shape.get());
        BodyProxy::RayPiece rp;
        rp.local = local;
        if (pc.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            rp.half = static_cast<btBoxShape*>(pc.shape.get())->getHalfExtentsWithMargin();
        } else if (pc.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            rp.half = btVector3(static_cast<btSphereShape*>(pc.shape.get())->getRadius(), 0, 0);
            rp.sphere = true;
        } else {
            analytic = false;
        }
        p.rayPieces.push_back(rp);
        p.shapes.push_back(std::move(pc.shape));
    }
    if (!analytic) p.rayPieces.clear();
    p.boxesOnly = !p.rayPieces.empty() &&
                  std::none_of(p.rayPieces.begin(), p.rayPieces.end(), [](const BodyProxy::RayPiece& r) { return r.sphere; }) &&
                  std::find(p.childOwner.begin(), p.childOwner.end(), nullptr) == p.childOwner.end();

    const bool kinematic = body.isKinematic_;
    btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0.0f : mass, nullptr, p.compound.get(),
                                                kinematic ? btVector3(0, 0, 0) : ToBt(inertia));
    ci.m_linearDamping = 0.0f;
    ci.m_angularDamping = 0.0f;
    p.rb = std::make_unique<btRigidBody>(ci);
    btRigidBody& rb = *p.rb;
    const btTransform wt = MakeTransform(pos + rot * comB, rot);
    rb.setWorldTransform(wt);
    rb.setInterpolationWorldTransform(wt);
    if (kinematic) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setActivationState(DISABLE_DEACTIVATION);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(body.useGravity_ ? ToBt(appliedGravity_) : btVector3(0, 0, 0));
    rb.setUserPointer(&p);
    rb.setUserIndex(kBodyObject);

    const RigidbodyConstraints k = body.constraints_;
    const btVector3 lf(HasAll(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                       HasAll(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                       HasAll(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
    const btVector3 af(HasAll(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                       HasAll(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                       HasAll(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
    rb.setLinearFactor(lf);
    rb.setAngularFactor(af);
    if (!kinematic) {
        rb.setLinearVelocity(ToBt(body.velocity_) * lf);
        rb.setAngularVelocity(ToBt(body.angularVelocity_) * af);
    }

    p.comOffset = comB;
    p.lastPos = pos;
    p.lastRot = rot;
    if (!p.parked) AddBodyToWorld(p);
}

void World::ClearBody(BodyProxy& p, bool keepVelocity) {
    if (p.rb && keepVelocity && !p.body->isKinematic_) {
        p.body->velocity_ = FromBt(p.rb->getLinearVelocity());
        p.body->angularVelocity_ = FromBt(p.rb->getAngularVelocity());
    }
    RemoveBodyFromWorld(p);
    p.rb.reset();
    p.compound.reset();
    p.shapes.clear();
    p.childOwner.clear();
    p.rayPieces.clear();
    p.boxesOnly = false;
}

void World::AddBodyToWorld(BodyProxy& p) {
    if (p.inWorld || !p.rb || !dynamics_) return;
    const int group = p.body->isKinematic_ ? kKinematic : kDynamic;
    dynamics_->addRigidBody(p.rb.get(), group, p.body->isolated_ ? kStatic : MaskOf(group));
    p.inWorld = true;
}

// Bullet also drops the body's overlapping pairs and their manifolds here, so the next
// CollectPairs finds no contacts for it.
void World::RemoveBodyFromWorld(BodyProxy& p) {
    if (!p.inWorld || !p.rb) return;
    dynamics_->removeRigidBody(p.rb.get());
    p.inWorld = false;
}

void World::IndexObject(ColliderProxy& p) {
    index_.Remove(p);
    followers_.erase(std::remove(followers_.begin(), followers_.end(), &p), followers_.end());
    if (!p.object || !p.inWorld) return;
    if (p.follower) {
        // In creation order, as the colliders are kept.
        auto at = std::upper_bound(followers_.begin(), followers_.end(), p.order,
                                   [](std::uint64_t o, const ColliderProxy* q) { return o < q->order; });
        followers_.insert(at, &p);
        return;
    }
    const btBroadphaseProxy* h = p.object->getBroadphaseHandle();
    if (h) index_.Add(p, h->m_aabbMin, h->m_aabbMax);
}

void World::ClearColliderObject(ColliderProxy& p) {
    if (p.object && p.inWorld && dynamics_) dynamics_->removeCollisionObject(p.object.get());
    p.inWorld = false;
    IndexObject(p);
    p.follower = false;
    p.object.reset();
    p.shapes.clear();
    p.meshArray.reset();
    p.meshVertices.clear();
    p.meshIndices.clear();
    p.contact = MeshContactGrid();
    p.meshPlanes.clear();
    p.rayKind = ColliderProxy::RayKind::None;
    p.rayPieces.clear();
}

bool World::ResizeBox(ColliderProxy& p) {
    // A static box (a HUD button pulsing as it is pressed) takes its new size in place: the same
    // shape a rebuild would make, without leaving the world and coming back.
    if (!p.object || !p.inWorld || p.follower || !dynamics_ || p.collider->type() != ColliderType::Box) return false;
    if (p.shapes.size() != 1 || p.object->getCollisionShape() != p.shapes[0].get() ||
        p.shapes[0]->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    const Transform& t = *p.placed;
    const Vector3 scale = t.lossyScale();
    const Vector3 pos = t.position();
    if (!Finite(pos) || !Finite(scale)) return false;  // the rebuild says why
    std::vector<Piece> pieces;
    MakePieces(*p.collider, pieces);
    if (pieces.size() != 1 || !pieces[0].shape) return false;
    p.lastPose = t.localToWorldMatrix();
    p.poseStamp = t.changeStamp();
    p.bakedScale = scale;
    const btTransform pose = MakeTransform(pieces[0].position, pieces[0].rotation);
    btCollisionObject& o = *p.object;
    o.setCollisionShape(pieces[0].shape.get());
    p.shapes[0] = std::move(pieces[0].shape);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    dynamics_->updateSingleAabb(&o);
    BuildRayPieces(p);
    IndexObject(p);
    return true;
}

void World::BuildColliderObject(ColliderProxy& p) {
    ClearColliderObject(p);
    if (!dynamics_) return;
    Collider& c = *p.collider;
    const Transform& t = c.transform();
    const Matrix4x4& m = t.localToWorldMatrix();
    p.lastPose = m;
    p.poseStamp = t.changeStamp();
    p.bakedScale = t.lossyScale();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    if (!Finite(pos) || !Finite(p.bakedScale)) {
        Log::Warning("Collider on " + NameOf(c) + " has a non-finite transform and stays out of the world");
        return;
    }

    btTransform pose = MakeTransform(pos, rot);
    btCollisionShape* root = nullptr;
    if (c.type() == ColliderType::Mesh) {
        const auto& mc = static_cast<const MeshCollider&>(c);
        if (mc.triangleCount() == 0) return;  // nothing to hit; SetMesh logged why if the data was bad
        p.meshVertices.reserve(mc.vertices().size() * 3);
        for (const Vector3& v : mc.vertices()) {
            p.meshVertices.push_back(v.x);
            p.meshVertices.push_back(v.y);
            p.meshVertices.push_back(v.z);
        }
        p.meshIndices.assign(mc.indices().begin(), mc.indices().end());
        p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            mc.triangleCount(), p.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mc.vertices().size()), p.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true, true);
        if (p.bakedScale == Vector3(1)) {
            if (!p.attached) QuietMeshPair::Build(p);
            root = bvh.get();
            p.shapes.push_back(std::move(bvh));
        } else {
            auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(p.bakedScale));
            root = scaled.get();
            p.shapes.push_back(std::move(bvh));
            p.shapes.push_back(std::move(scaled));
        }
    } else {
        std::vector<Piece> pieces;
        MakePieces(c, pieces);
        if (pieces.empty()) return;  // a compound collider with no boxes
        if (c.type() != ColliderType::Compound) {
            pose = MakeTransform(pieces[0].position, pieces[0].rotation);
            root = pieces[0].shape.get();
            p.shapes.push_back(std::move(pieces[0].shape));
        } else {
            const Quaternion inv = glm::inverse(rot);
            // Bullet's tree over the children once there are more than a few: a body meeting the
            // exit volume, the railings or a scenery tile tests the boxes near it, not all of them.
            const bool tree = pieces.size() > kCompoundTreeFrom;
            auto compound = std::make_unique<btCompoundShape>(tree, static_cast<int>(pieces.size()));
            for (auto& pc : pieces) {
                compound->addChildShape(MakeTransform(inv * (pc.position - pos), glm::normalize(inv * pc.rotation)),
                                        pc.shape.get());
                p.shapes.push_back(std::move(pc.shape));
            }
            root = compound.get();
            p.shapes.push_back(std::move(compound));
        }
    }

    p.follower = p.attached != nullptr;
    p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(root);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    o.setUserPointer(&p);
    o.setUserIndex(kColliderObject);
    int flags = o.getCollisionFlags();
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= p.follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setActivationState(p.follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (p.follower && p.attached->proxy_ && p.attached->proxy_->rb)
        o.setIgnoreCollisionCheck(p.attached->proxy_->rb.get(), true);
    const int group = c.isTrigger() ? (p.follower ? kMovingTrigger : kStaticTrigger) : (p.follower ? kKinematic : kStatic);
    BuildRayPieces(p);  // before the broadphase first pairs it: the volume flag decides its pairs
    dynamics_->addCollisionObject(&o, group, MaskOf(group));
    p.inWorld = true;
    IndexObject(p);
}

void World::BuildRayPieces(ColliderProxy& p) {
    p.rayKind = ColliderProxy::RayKind::None;
    p.rayPieces.clear();
    if (p.volume) volumesDirty_ = true;
    p.volume = false;
    if (!p.object || p.follower) return;
    const btCollisionShape* root = p.object->getCollisionShape();
    std::vector<float> boxes;
    if (root->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        // Boxes of the triangles in the mesh's own x-z, widened a little for Bullet's edge tolerance.
        const std::size_t n = p.meshIndices.size() / 3;
        boxes.reserve(4 * n);
        p.meshPlanes.resize(4 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const float* v[3];
            for (int k = 0; k < 3; ++k) v[k] = &p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i + static_cast<std::size_t>(k)])];
            btVector3 tn;
            btScalar dist;
            ray_detail::TrianglePlane(btVector3(v[0][0], v[0][1], v[0][2]), btVector3(v[1][0], v[1][1], v[1][2]),
                                      btVector3(v[2][0], v[2][1], v[2][2]), tn, dist);
            p.meshPlanes[4 * i] = tn.x();
            p.meshPlanes[4 * i + 1] = tn.y();
            p.meshPlanes[4 * i + 2] = tn.z();
            p.meshPlanes[4 * i + 3] = dist;
        }
        for (std::size_t i = 0; i < n; ++i) {
            float x0 = BT_LARGE_FLOAT, z0 = BT_LARGE_FLOAT, x1 = -BT_LARGE_FLOAT, z1 = -BT_LARGE_FLOAT;
            for (int k = 0; k < 3; ++k) {
                const float* v = &p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i + static_cast<std::size_t>(k)])];
                x0 = std::min(x0, v[0]);
                x1 = std::max(x1, v[0]);
                z0 = std::min(z0, v[2]);
                z1 = std::max(z1, v[2]);
            }
            // Bullet's edge tolerance reaches about 1e-4 of a triangle's size beyond its edges.
            const float pad = 2e-4f * std::max(x1 - x0, z1 - z0) + 1e-5f;
            boxes.insert(boxes.end(), {x0 - pad, z0 - pad, x1 + pad, z1 + pad});
        }
        // A cell of a triangle's box is listed only where the triangle, grown by that tolerance,
        // reaches it: a long thin triangle across a road covers few of the cells its box does.
        p.rayGrid.Build(boxes, [&](std::size_t i, float cx0, float cz0, float cx1, float cz1) {
            return TriangleReachesRect(&p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i])],
                                                   &p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i + 1])],
                                                   &p.meshVertices[3 * static_cast<std::size_t>(p.meshIndices[3 * i + 2])],
                                                   cx0, cz0, cx1, cz1);
        });
        p.rayKind = ColliderProxy::RayKind::Mesh;
        return;
    }
    const btTransform& world = p.object->getWorldTransform();
    auto add = [&](const btCollisionShape* shape, const btTransform& local) {
        ColliderProxy::RayPiece rp;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            rp.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            rp.half = btVector3(static_cast<const btSphereShape*>(shape)->getRadius(), 0, 0);
            rp.sphere = true;
        } else {
            return false;
        }
        // The product Bullet forms for a compound's child, so pair tests see the same box.
        const btTransform pose = world * local;
        rp.pose = pose;
        rp.toLocal = pose.inverse();
        btVector3& lo = rp.lo;
        btVector3& hi = rp.hi;
        if (rp.sphere) {
            lo = pose.getOrigin() - btVector3(rp.half.x(), rp.half.x(), rp.half.x());
            hi = pose.getOrigin() + btVector3(rp.half.x(), rp.half.x(), rp.half.x());
        } else {
            btTransformAabb(rp.half, 0, pose, lo, hi);
        }
        boxes.insert(boxes.end(), {lo.x() - 1e-4f, lo.z() - 1e-4f, hi.x() + 1e-4f, hi.z() + 1e-4f});
        p.rayPieces.push_back(rp);
        return true;
    };
    btTransform identity;
    identity.setIdentity();
    bool ok = true;
    if (root->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(root);
        for (int i = 0; i < compound->getNumChildShapes() && ok; ++i)
            ok = add(compound->getChildShape(i), compound->getChildTransform(i));
    } else {
        ok = add(root, identity);
    }
    if (!ok || p.rayPieces.empty()) {
        p.rayPieces.clear();
        return;
    }
    // A few pieces are all tried by every ray (RayStatic): no grid for them.
    if (p.rayPieces.size() > kRayAllPieces) p.rayGrid.Build(boxes);
    else p.rayGrid = RayGrid();
    p.rayKind = ColliderProxy::RayKind::Pieces;
    // A trigger of many boxes is a volume (the exit volume): bodies are tested against it here.
    p.volume = p.collider->isTrigger() && root->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
               p.rayPieces.size() > kCompoundTreeFrom &&
               std::none_of(p.rayPieces.begin(), p.rayPieces.end(), [](const ColliderProxy::RayPiece& r) { return r.sphere; });
    if (p.volume) {
        volumesDirty_ = true;
        p.volumeEpoch = ++volumeBuilds_;
        p.volumeLo = p.rayPieces[0].lo;
        p.volumeHi = p.rayPieces[0].hi;
        for (const ColliderProxy::RayPiece& r : p.rayPieces) {
            p.volumeLo.setMin(r.lo);
            p.volumeHi.setMax(r.hi);
        }
    }
}

bool World::VolumeFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Bullet's own test first.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto volumeAndBoxes = [](const btBroadphaseProxy* v, const btBroadphaseProxy* o) {
        const auto* vo = static_cast<const btCollisionObject*>(v->m_clientObject);
        const auto* oo = static_cast<const btCollisionObject*>(o->m_clientObject);
        return vo->getUserIndex() == kColliderObject && static_cast<const ColliderProxy*>(vo->getUserPointer())->volume &&
               oo->getUserIndex() == kBodyObject && static_cast<const BodyProxy*>(oo->getUserPointer())->boxesOnly;
    };
    return !volumeAndBoxes(a, b) && !volumeAndBoxes(b, a);
}

void World::FindVolumePairs() {
    volumePairs_.clear();
    if (volumesDirty_) {
        // In creation order, as the colliders are.
        volumesDirty_ = false;
        volumes_.clear();
        for (auto& cp : colliders_)
            if (cp->volume) volumes_.push_back(cp.get());
    }
    for (const ColliderProxy* vp : volumes_) {
        const ColliderProxy& v = *vp;
        if (!v.volume || !v.inWorld) continue;
        for (auto& bp : bodies_) {
            const BodyProxy& b = *bp;
            if (!b.inWorld || !b.boxesOnly) continue;
            const btCollisionObject* vo = v.object.get();
            const btRigidBody& rb = *b.rb;
            // The broadphase's own filter: would Bullet have paired these at all?
            const btBroadphaseProxy* bh = rb.getBroadphaseHandle();
            const btBroadphaseProxy* vh = vo->getBroadphaseHandle();
            if (!bh || !vh || !(bh->m_collisionFilterGroup & vh->m_collisionFilterMask) ||
                !(vh->m_collisionFilterGroup & bh->m_collisionFilterMask) || !rb.checkCollideWith(vo) ||
                !vo->checkCollideWith(&rb))
                continue;
            const btTransform& body = rb.getWorldTransform();
            // The body's bounds against the volume's only rule out what the tests below would
            // find anyway; a box still well inside is known to overlap without them.
            int near = -1;
            auto bodyNear = [&] {
                if (near < 0) {
                    btVector3 lo, hi;
                    rb.getCollisionShape()->getAabb(body, lo, hi);
                    near = TestAabbAgainstAabb2(lo, hi, v.volumeLo, v.volumeHi) ? 1 : 0;
                }
                return near == 1;
            };
            // Each collider of the body meets the volume on its own, as Bullet's pairs do.
            for (std::size_t i = 0; i < b.rayPieces.size(); ++i) {
                Collider* owner = b.childOwner[i];
                if (!owner || owner == v.collider) continue;
                bool already = false;
                for (const Pair& pr : volumePairs_)
                    already = already || ((pr.a == owner || pr.b == owner) && (pr.a == v.collider || pr.b == v.collider));
                if (already) continue;
                const BodyProxy::RayPiece& piece = b.rayPieces[i];
                const btTransform pose = body * piece.local;
                const btVector3& half = piece.half;
                // Most often the box's centre lies well inside one of the volume's boxes.
                const btVector3 c = pose.getOrigin();
                constexpr btScalar kClear = 1e-3f;  // well clear of the faces, beyond rounding
                // Still inside the box it was well inside of, by less than it has moved since
                // (with room for the rounding of the test below): that box's test would pass.
                bool overlap = piece.insideOf == &v && piece.insideEpoch == v.volumeEpoch &&
                               (c - piece.insideAt).length2() < piece.insideMargin * piece.insideMargin;
                if (!overlap && !bodyNear()) continue;
                auto inside = [&](std::uint32_t j) {
                    if (overlap) return;
                    const ColliderProxy::RayPiece& r = v.rayPieces[j];
                    const btVector3 l = r.toLocal * c;
                    overlap = btFabs(l.x()) < r.half.x() - kClear && btFabs(l.y()) < r.half.y() - kClear &&
                              btFabs(l.z()) < r.half.z() - kClear;
                    if (!overlap) return;
                    const btScalar margin = btMin(r.half.x() - btFabs(l.x()), btMin(r.half.y() - btFabs(l.y()), r.half.z() - btFabs(l.z()))) -
                                            btScalar(3) * kClear;
                    piece.insideOf = &v;
                    piece.insideEpoch = v.volumeEpoch;
                    piece.insideAt = c;
                    piece.insideMargin = btMax(margin, btScalar(0));
                };
                if (!overlap && !v.rayGrid.Visit(c.x(), c.z(), c.x(), c.z(), inside))
                    for (std::uint32_t j = 0; j < v.rayPieces.size(); ++j) inside(j);
                if (!overlap) {
                    // Otherwise the boxes near it, by the separating-axis test Bullet's pair would run.
                    btVector3 blo, bhi;
                    btTransformAabb(half, 0, pose, blo, bhi);
                    auto touch = [&](std::uint32_t j) {
                        if (overlap) return;
                        const ColliderProxy::RayPiece& r = v.rayPieces[j];
                        if (!TestAabbAgainstAabb2(blo, bhi, r.lo, r.hi)) return;
                        btScalar depth = 0;
                        btVector3 normal;
                        overlap = TriggerBoxBox::BoxesOverlap(pose, half, r.pose, r.half, depth, normal);
                    };
                    if (!v.rayGrid.Visit(blo.x(), blo.z(), bhi.x(), bhi.z(), touch))
                        for (std::uint32_t j = 0; j < v.rayPieces.size(); ++j) touch(j);
                }
                if (!overlap) continue;
                Collider* ca = v.collider;
                Collider* cb = owner;
                if (ca->creationIndex() > cb->creationIndex()) std::swap(ca, cb);
                Pair pr;
                pr.a = ca;
                pr.b = cb;
                pr.oa = ca->creationIndex();
                pr.ob = cb->creationIndex();
                pr.trigger = true;
                volumePairs_.push_back(pr);
            }
        }
    }
}

// ---- poses ----

void World::PushBodyPose(BodyProxy& p, bool teleport) {
    const Transform& t = p.body->transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    p.lastPos = pos;
    p.lastRot = rot;
    if (!Finite(pos) || !std::isfinite(rot.x) || !std::isfinite(rot.y) || !std::isfinite(rot.z) ||
        !std::isfinite(rot.w)) {
        if (p.inWorld) Park(p, "was moved to a non-finite position");
        return;
    }
    if (p.parked) {
        // The centre of mass decides, as it does in Step. With worldBottom at -1000, an object at
        // y = -999 whose centre lies 2 below it is at -1001 and stays parked.
        if (pos.y + (rot * p.comOffset).y < Physics::worldBottom()) return;
        p.parked = false;
        AddBodyToWorld(p);
    }
    if (!p.rb) return;
    const btTransform wt = MakeTransform(pos + rot * p.comOffset, rot);
    p.rb->setWorldTransform(wt);
    if (teleport) p.rb->setInterpolationWorldTransform(wt);
    // Refreshes the broadphase bounds now, so queries before the next step find the body at its
    // new place.
    if (p.inWorld) dynamics_->updateSingleAabb(p.rb.get());
}

void World::SyncPoses(bool force) {
    if (!dynamics_) return;
    const long frame = static_cast<long>(Time::frameCount());
    if (!force && frame == poseStampFrame_ && steps == poseStampStep_) return;
    poseStampFrame_ = frame;
    poseStampStep_ = steps;
    for (auto& bp : bodies_) {
        BodyProxy& p = *bp;
        if (!p.rb) continue;
        const Transform& t = p.body->transform();
        if (t.position() != p.lastPos || t.rotation() != p.lastRot) PushBodyPose(p, !p.body->isKinematic_);
    }
    for (auto& cp : colliders_) {
        ColliderProxy& p = *cp;
        if (!p.object) continue;
        const Transform& placed = *p.placed;
        // Most colliders never move: their Transform's stamp says so without the matrix.
        if (placed.changeStamp() == p.poseStamp) continue;
        const Matrix4x4& m = placed.localToWorldMatrix();
        p.poseStamp = placed.changeStamp();
        if (std::memcmp(&m, &p.lastPose, sizeof(Matrix4x4)) == 0) continue;
        const Vector3 scale = placed.lossyScale();
        if (scale != p.bakedScale) {
            if (!ResizeBox(p)) BuildColliderObject(p);  // shapes carry their scale
            continue;
        }
        p.lastPose = m;
        const Transform& t = placed;
        Vector3 pos = t.position();
        Quaternion rot = t.rotation();
        if (!Finite(pos)) continue;
        btTransform pose = MakeTransform(pos, rot);
        if (p.collider->type() == ColliderType::Box)
            pose.setOrigin(ToBt(t.TransformPoint(static_cast<const BoxCollider*>(p.collider)->center())));
        else if (p.collider->type() == ColliderType::Sphere)
            pose.setOrigin(ToBt(t.TransformPoint(static_cast<const SphereCollider*>(p.collider)->center())));
        else if (p.collider->type() == ColliderType::Capsule)
            pose.setOrigin(ToBt(t.TransformPoint(static_cast<const CapsuleCollider*>(p.collider)->center())));
        p.object->setWorldTransform(pose);
        if (p.inWorld) dynamics_->updateSingleAabb(p.object.get());
        if (p.rayKind == ColliderProxy::RayKind::Pieces) BuildRayPieces(p);
        if (!p.follower) IndexObject(p);  // its broadphase box moved
    }
}

// Takes a body out of the simulation but keeps its proxy and shapes. Speed and pending forces are
// cleared, so it starts from rest if its transform is later moved to a valid place.
void World::Park(BodyProxy& p, const char* why) {
    RemoveBodyFromWorld(p);
    p.parked = true;
    if (p.rb) {
        p.rb->setLinearVelocity(btVector3(0, 0, 0));
        p.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    p.force = p.torque = Vector3(0);
    Log::Warning("Physics: " + NameOf(*p.body) + " " + why + " and is no longer simulated");
}

// ---- the step ----

void World::Step(float dt) {
    if (stepping) {
        Log::Warning("Physics.Step called from inside a physics step; ignored");
        return;
    }
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    stepping = true;
    Sync();
    EnsureWorld();
    SyncPoses(true);

    PhysicsState& settings = Physics::state();
    if (settings.gravity != appliedGravity_) {
        if (Finite(settings.gravity)) {
            appliedGravity_ = settings.gravity;
            dynamics_->setGravity(ToBt(appliedGravity_));
            for (auto& bp : bodies_)
                if (bp->rb && bp->body->useGravity_) bp->rb->setGravity(ToBt(appliedGravity_));
        } else {
            Log::Warning("Physics.gravity is not finite; the last finite value stays");
            settings.gravity = appliedGravity_;
        }
    }

    for (auto& bp : bodies_) {
        BodyProxy& p = *bp;
        if (!p.inWorld || p.body->isKinematic_) {
            p.force = p.torque = Vector3(0);
            if (p.rb) p.preVelocity = FromBt(p.rb->getLinearVelocity());
            continue;
        }
        btRigidBody& rb = *p.rb;
        const Rigidbody& body = *p.body;
        if (body.drag_ > 0.0f) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + dt * body.drag_)));
        if (body.angularDrag_ > 0.0f)
            rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + dt * body.angularDrag_)));
        if (p.force != Vector3(0)) rb.applyCentralForce(ToBt(p.force));
        if (p.torque != Vector3(0)) rb.applyTorque(ToBt(p.torque));
        p.force = p.torque = Vector3(0);
        p.preVelocity = FromBt(rb.getLinearVelocity());
    }

    quiet_.enabled = settings.quietMeshPairs;
    FindVolumePairs();
    dynamics_->stepSimulation(dt, 0);
    ++steps;

    for (auto& bp : bodies_) {
        BodyProxy& p = *bp;
        if (!p.inWorld || p.body->isKinematic_) continue;
        const btTransform& wt = p.rb->getWorldTransform();
        const Vector3 com = FromBt(wt.getOrigin());
        const btQuaternion q = wt.getRotation();
        const Quaternion rot = glm::normalize(FromBt(q));
        if (!Finite(com) || !std::isfinite(rot.w) || !std::isfinite(rot.x) || !std::isfinite(rot.y) ||
            !std::isfinite(rot.z) || !Finite(FromBt(p.rb->getLinearVelocity())) ||
            !Finite(FromBt(p.rb->getAngularVelocity()))) {
            Park(p, "reached a non-finite state");
            continue;
        }
        Transform& t = p.body->transform();
        t.SetPositionAndRotation(com - rot * p.comOffset, rot);
        p.lastPos = t.position();
        p.lastRot = t.rotation();
        if (com.y < settings.worldBottom) {
            Park(p, ("fell out of the world (below y = " + std::to_string(static_cast<int>(settings.worldBottom)) + ")").c_str());
        }
    }

    CollectPairs();
    DeliverEvents();
    stepping = false;
}

void World::CollectPairs() {
    scratch_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* ca = Resolve(m->getBody0(), pt.m_index0);
            Collider* cb = Resolve(m->getBody1(), pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->isTrigger() || cb->isTrigger();
            // A trigger counts real overlap only; a collision any contact Bullet keeps.
            if (trigger && pt.getDistance() > 0.0f) continue;
            Rigidbody* ra = AttachedOf(ca);
            if (ra && ra == AttachedOf(cb)) continue;
            Pair pr;
            if (ca->creationIndex() > cb->creationIndex()) std::swap(ca, cb);
            pr.a = ca;
            pr.b = cb;
            pr.oa = ca->creationIndex();
            pr.ob = cb->creationIndex();
            pr.trigger = trigger;
            scratch_.push_back(pr);
        }
    }
    scratch_.insert(scratch_.end(), volumePairs_.begin(), volumePairs_.end());
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end(), [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                   scratch_.end());

    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < pairs_.size() && pairs_[i] < scratch_[j])) {
            if (pairs_[i].trigger) events_.push_back(Event{EventKind::TriggerExit, pairs_[i]});
            ++i;
        } else if (i == pairs_.size() || scratch_[j] < pairs_[i]) {
            events_.push_back(Event{scratch_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, scratch_[j]});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(scratch_);
}

// ---- callbacks ----

void World::DeliverEvents() {
    if (events_.empty()) return;
    inDelivery_ = true;
    for (delivering_ = 0; delivering_ < events_.size(); ++delivering_) {
        if (!events_[delivering_].cancelled) Deliver(events_[delivering_]);
        FlushRemovalExits();
    }
    inDelivery_ = false;
    events_.clear();
}

void World::Deliver(const Event& ev) {
    const Event e = ev;  // the list entry may be cancelled while it runs
    switch (e.kind) {
        case EventKind::TriggerEnter:
            // Records which side is being told, so that a removal inside the callback knows who
            // has already had the enter.
            half_ = 0;
            DeliverTrigger(*e.pair.a, *e.pair.b, true);
            // The first callback may have removed either collider, and the second half must then
            // not run.
            if (events_[delivering_].cancelled) return;
            half_ = 1;
            DeliverTrigger(*e.pair.b, *e.pair.a, true);
            break;
        case EventKind::TriggerExit:
            DeliverTrigger(*e.pair.a, *e.pair.b, false);
            DeliverTrigger(*e.pair.b, *e.pair.a, false);
            break;
        case EventKind::CollisionEnter:
            half_ = 0;
            DeliverCollision(*e.pair.a, *e.pair.b);
            if (events_[delivering_].cancelled) return;
            half_ = 1;
            DeliverCollision(*e.pair.b, *e.pair.a);
            break;
    }
}

namespace {
enum What { kTriggerEnter, kTriggerExit, kCollisionEnter };
}

// Calls the handler on each active component of one object, and nothing if the object is inactive
// or about to be destroyed. For collisions the data comes from collision_, which the caller has to
// fill first.
void World::DeliverToObject(GameObject* go, Collider& other, int what) {
    if (!go || go->destroyPending() || !go->activeInHierarchy()) return;
    const auto& comps = go->components();
    const std::size_t n = comps.size();  // components added by a callback wait for the next contact
    // The second test guards against a callback that removes components and makes the list shorter
    // than n.
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if (!comp->isActiveAndEnabled()) continue;
        switch (what) {
            case kTriggerEnter: SafeInvoke(*comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(other); }); break;
            case kTriggerExit: SafeInvoke(*comp, "OnTriggerExit", [&] { comp->OnTriggerExit(other); }); break;
            default: SafeInvoke(*comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(collision_); }); break;
        }
    }
}

// Tells the collider's own object, then the object of its body if that is a different one. The
// body's object is looked up before the first callback, which might change the attachment.
void World::DeliverTrigger(Collider& receiver, Collider& other, bool enter) {
    GameObject* own = &receiver.gameObject();
    Rigidbody* rb = AttachedOf(&receiver);
    GameObject* bodyGo = rb ? &rb->gameObject() : nullptr;
    const int what = enter ? kTriggerEnter : kTriggerExit;
    DeliverToObject(own, other, what);
    if (bodyGo && bodyGo != own) DeliverToObject(bodyGo, other, what);
}

// Fills the shared collision_ from the receiver's side and sends it to the receiver's object and
// its body's object. The contacts are read again from the manifolds, so both sides get their own
// normals. collision_ is reused for each delivery, so a handler must copy what it wants to keep.
void World::DeliverCollision(Collider& receiver, Collider& other) {
    Rigidbody* myBody = AttachedOf(&receiver);
    Rigidbody* otherBody = AttachedOf(&other);
    collision_.collider_ = &other;
    collision_.rigidbody_ = otherBody;
    collision_.contacts.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* ca = Resolve(m->getBody0(), pt.m_index0);
            Collider* cb = Resolve(m->getBody1(), pt.m_index1);
            bool receiverIsA;
            if (ca == &receiver && cb == &other) receiverIsA = true;
            else if (cb == &receiver && ca == &other) receiverIsA = false;
            else continue;
            ContactPoint cp;
            // Halfway between the two surfaces, which differ by the gap or the penetration.
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // Bullet's normal points from B towards A.
            cp.normal = receiverIsA ? FromBt(pt.m_normalWorldOnB) : -FromBt(pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            cp.thisCollider = &receiver;
            cp.otherCollider = &other;
            collision_.contacts.push_back(cp);
        }
    }
    const Vector3 vMine = myBody && myBody->proxy_ ? myBody->proxy_->preVelocity : Vector3(0);
    const Vector3 vOther = otherBody && otherBody->proxy_ ? otherBody->proxy_->preVelocity : Vector3(0);
    // The other body's velocity as seen by the receiver. Falling at (0, -5, 0) onto a collider
    // with no body gives (0, 5, 0). Spin is not included.
    collision_.relativeVelocity = vOther - vMine;
    GameObject* own = &receiver.gameObject();
    GameObject* bodyGo = myBody ? &myBody->gameObject() : nullptr;
    DeliverToObject(own, other, kCollisionEnter);
    if (bodyGo && bodyGo != own) DeliverToObject(bodyGo, other, kCollisionEnter);
    collision_.collider_ = nullptr;
    collision_.rigidbody_ = nullptr;
}

// Ends all pairs of one collider. Outside delivery, each trigger pair queues an exit for both
// sides. During delivery, an enter that hasn't been sent is cancelled without an exit, so nobody
// hears the end of an overlap they were never told about.
void World::RemovePairsOf(Collider* c, bool raiseExits) {
    auto involves = [c](const Pair& p) { return p.a == c || p.b == c; };
    for (const Pair& p : pairs_) {
        if (!involves(p)) continue;
        bool pendingEnter = false;
        if (inDelivery_) {
            // Starts at the current event. An enter with a lower index has already reached both
            // sides, so its pair is treated as established and gets both exits below.
            for (std::size_t k = delivering_; k < events_.size(); ++k) {
                Event& e = events_[k];
                if (e.cancelled || e.kind == EventKind::TriggerExit || !e.pair.SameKey(p)) continue;
                e.cancelled = true;
                pendingEnter = true;
                // Halfway through its enter: whoever already got it gets the exit too.
                if (k == delivering_ && p.trigger && raiseExits) {
                    // The body's object is stored now, because RemoveCollider clears proxy_ before
                    // the queue is sent and AttachedOf would then return null.
                    removalExits_.push_back(HalfExit{p.a, p.b, AttachedOf(p.a) ? &AttachedOf(p.a)->gameObject() : nullptr});
                    if (half_ == 1)
                        removalExits_.push_back(HalfExit{p.b, p.a, AttachedOf(p.b) ? &AttachedOf(p.b)->gameObject() : nullptr});
                }
                break;
            }
        }
        if (!pendingEnter && p.trigger && raiseExits) {
            removalExits_.push_back(HalfExit{p.a, p.b, AttachedOf(p.a) ? &AttachedOf(p.a)->gameObject() : nullptr});
            removalExits_.push_back(HalfExit{p.b, p.a, AttachedOf(p.b) ? &AttachedOf(p.b)->gameObject() : nullptr});
        }
    }
    // remove_if keeps the order of the rest, so pairs_ stays sorted for the comparison in the next
    // CollectPairs.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), involves), pairs_.end());
    if (inDelivery_) {
        // Enters for it still in the list are dropped (they were cancelled above if established).
        for (std::size_t k = delivering_; k < events_.size(); ++k) {
            Event& e = events_[k];
            if (e.kind != EventKind::TriggerExit && (e.pair.a == c || e.pair.b == c)) e.cancelled = true;
        }
    }
}

// Sends the queued exits. A callback may remove another collider and add to the queue: the nested
// call returns at once through flushingRemovals_, and this loop, which reads the size anew each
// time, reaches the new entries.
void World::FlushRemovalExits() {
    if (flushingRemovals_ || removalExits_.empty()) return;
    flushingRemovals_ = true;
    for (std::size_t i = 0; i < removalExits_.size(); ++i) {
        // Copied, because an entry added by a callback can move the vector's storage.
        const HalfExit h = removalExits_[i];
        GameObject* own = &h.receiver->gameObject();
        DeliverToObject(own, *h.other, kTriggerExit);
        if (h.receiverBody && h.receiverBody != own) DeliverToObject(h.receiverBody, *h.other, kTriggerExit);
    }
    removalExits_.clear();
    flushingRemovals_ = false;
}

}  // namespace engine::physics_detail
