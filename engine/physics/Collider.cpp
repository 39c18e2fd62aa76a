// Colliders: registration with the physics world, and the shape parameters of each kind.
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CompoundCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

using physics_detail::World;

namespace {

// Hands ok back so a setter can test and log in one expression. On false the setters return before
// they store anything, and the last finite value stays in use.
bool FiniteOrLog(const Component& c, bool ok, const char* what) {
    if (!ok) Log::Warning(std::string(c.typeName()) + " on '" + c.gameObject().name() + "': non-finite " + what + " ignored");
    return ok;
}
bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The copy's proxy_ keeps its null default. The record belongs to the source collider, so sharing
// it would let the copy unregister or dirty the wrong one.
Collider::Collider(const Collider& o) : Component(o), type_(o.type_), isTrigger_(o.isTrigger_) {}

Collider::~Collider() {
    // A proxy_ still set here means the world's record points at this object, and that pointer
    // would dangle once the memory is gone.
    if (proxy_) World::Get().RemoveCollider(this, false);
}

void Collider::SetIsTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    if (proxy_) World::Get().TriggerChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The record's answer counts only while it is not dirty. Otherwise the body is looked up
    // afresh, which also covers a collider that is not registered.
    if (proxy_ && !proxy_->dirty) return proxy_->attached;
    return World::FindBodyFor(*this);
}

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds();
    const Transform& t = transform();
    // A sphere stays a sphere under uneven scale: the largest axis scales the radius. Radius 0.5
    // with scale (1, 3, 2) gives r = 1.5 and a box with edges of 3, whatever the rotation.
    if (type_ == ColliderType::Sphere) {
        const auto& s = static_cast<const SphereCollider&>(*this);
        const Vector3 sc = glm::abs(t.lossyScale());
        const float r = std::abs(s.radius()) * std::max(sc.x, std::max(sc.y, sc.z));
        return Bounds(t.TransformPoint(s.center()), Vector3(2.0f * r));
    }
    // The matrix is applied to the local box, not to the shape, so a rotated capsule can get a
    // larger box than it needs.
    return localBounds().Transformed(t.localToWorldMatrix());
}

void Collider::OnEnable() { World::Get().AddCollider(this); }

void Collider::OnDisable() { World::Get().RemoveCollider(this, true); }

void Collider::OnDestroy() {
    if (proxy_) World::Get().RemoveCollider(this, true);
}

void Collider::MarkShapeDirty() {
    // An unregistered collider has no record to refresh, so the new values are just stored.
    if (proxy_) World::Get().ColliderChanged(this);
}

// ---- box ----

void BoxCollider::SetCenter(const Vector3& c) {
    if (!FiniteOrLog(*this, FiniteVec(c), "centre")) return;
    center_ = c;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (!FiniteOrLog(*this, FiniteVec(s), "size")) return;
    size_ = s;
    MarkShapeDirty();
}

// The size is stored with its signs as given; the magnitude is taken here, so (-2, 1, 1) bounds
// like (2, 1, 1).
Bounds BoxCollider::localBounds() const { return Bounds(center_, glm::abs(size_)); }

// ---- sphere ----

void SphereCollider::SetCenter(const Vector3& c) {
    if (!FiniteOrLog(*this, FiniteVec(c), "centre")) return;
    center_ = c;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float r) {
    if (!FiniteOrLog(*this, std::isfinite(r), "radius")) return;
    radius_ = r;
    MarkShapeDirty();
}

Bounds SphereCollider::localBounds() const { return Bounds(center_, Vector3(2.0f * std::abs(radius_))); }

// ---- capsule ----

void CapsuleCollider::SetCenter(const Vector3& c) {
    if (!FiniteOrLog(*this, FiniteVec(c), "centre")) return;
    center_ = c;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float r) {
    if (!FiniteOrLog(*this, std::isfinite(r), "radius")) return;
    radius_ = r;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
    if (!FiniteOrLog(*this, std::isfinite(h), "height")) return;
    height_ = h;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    MarkShapeDirty();
}

Bounds CapsuleCollider::localBounds() const {
    const float r = std::abs(radius_);
    const int axis = (direction_ == 0 || direction_ == 2) ? direction_ : 1;
    Vector3 size(2.0f * r);
    // Radius 0.5 and height 2 along y give (1, 2, 1). A height of 0.6 is raised to 1, the
    // diameter, so the box never gets thinner than the sphere.
    size[axis] = std::max(std::abs(height_), 2.0f * r);
    return Bounds(center_, size);
}

// ---- compound ----

void CompoundCollider::AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation) {
    if (!FiniteOrLog(*this, FiniteVec(center) && FiniteVec(size), "box")) return;
    boxes_.push_back(Box{center, size, glm::normalize(rotation)});
    MarkShapeDirty();
}

void CompoundCollider::SetBoxes(std::vector<Box> boxes) {
    // Each box with a non-finite centre or size is dropped with its own warning; the others keep
    // their order.
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [this](const Box& b) {
                                   return !FiniteOrLog(*this, FiniteVec(b.center) && FiniteVec(b.size), "box");
                               }),
                boxes.end());
    boxes_ = std::move(boxes);
    MarkShapeDirty();
}

void CompoundCollider::ClearBoxes() {
    boxes_.clear();
    MarkShapeDirty();
}

Bounds CompoundCollider::localBounds() const {
    if (boxes_.empty()) return Bounds();
    Bounds all;
    bool first = true;
    for (const Box& b : boxes_) {
        // Read right to left: the box, built around zero, turns about its own centre first and
        // then moves into place.
        const Matrix4x4 m = glm::translate(Matrix4x4(1), b.center) * glm::mat4_cast(b.rotation);
        const Bounds bb = Bounds(Vector3(0), glm::abs(b.size)).Transformed(m);
        // The first box replaces the default bounds, because growing those would pull in the
        // origin. One box of size 2 at x = 10 spans 9 to 11, not 0 to 11.
        if (first) all = bb;
        else all.Encapsulate(bb);
        first = false;
    }
    return all;
}

// ---- mesh ----

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    // Also serves as the stop flag: once it is set the later checks are skipped, so the first
    // problem found is the one logged.
    const char* problem = nullptr;
    if (indices.size() % 3 != 0) problem = "the index count is not a multiple of 3";
    for (std::size_t i = 0; !problem && i < indices.size(); ++i)
        if (indices[i] >= vertices.size()) problem = "an index is out of range";
    for (std::size_t i = 0; !problem && i < vertices.size(); ++i)
        if (!FiniteVec(vertices[i])) problem = "a vertex is not finite";
    if (!problem && vertices.size() > static_cast<std::size_t>(INT32_MAX)) problem = "too many vertices";
    if (problem) {
        Log::Warning("MeshCollider on '" + gameObject().name() + "': " + problem + "; the collider is left empty");
        // Unlike the other setters, a rejected mesh also discards the previous one, and the shape
        // is marked dirty so the world learns of it.
        vertices_.clear();
        indices_.clear();
        localBounds_ = Bounds();
        MarkShapeDirty();
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    localBounds_ = Bounds();
    if (!vertices_.empty()) {
        // Starts from a real vertex so the box does not stretch to the origin. Empty arrays pass
        // the checks and keep the default bounds.
        localBounds_.SetMinMax(vertices_[0], vertices_[0]);
        for (const Vector3& v : vertices_) localBounds_.Encapsulate(v);
    }
    MarkShapeDirty();
    return true;
}

Bounds MeshCollider::localBounds() const { return localBounds_; }

}  // namespace engine
