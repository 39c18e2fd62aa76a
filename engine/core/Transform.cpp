// Transform math and hierarchy; world values are recomputed only when a dirty flag says so.
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

namespace engine {

// Keeps each object's local position, rotation and scale as the source of truth and derives the
// world matrix and rotation from them on demand. Local setters store a value and mark the subtree
// dirty; world setters first convert into the parent's space and then use the local ones. World
// readers go through UpdateWorld, which refreshes the ancestors before the node itself. So a clean
// node has clean ancestors, and MarkDirty depends on that to stop early.
Transform::Transform() = default;

Transform::~Transform() = default;

void Transform::MarkDirty() {
    positionKept_ = false;
    // A dirty transform's descendants are all dirty already, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    ++stamp_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::MarkTurned() {
    // The world translation is the parent's matrix times the local position, which a turn or a
    // scale of its own leaves alone: a sprite turned to the camera every frame keeps it.
    const bool known = !dirty_ || positionKept_;
    MarkDirty();
    positionKept_ = known;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // T * R * S written out: rotation columns scaled, translation in the last column.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Matrix4x4 local(Vector4(r[0] * localScale_.x, 0), Vector4(r[1] * localScale_.y, 0),
                          Vector4(r[2] * localScale_.z, 0), Vector4(localPosition_, 1));
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    inverseValid_ = false;
}

const Matrix4x4& Transform::WorldInverse() const {
    UpdateWorld();
    // Children placed under a still parent ask for the same inverse again and again.
    if (!inverseValid_) {
        inverse_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return inverse_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkTurned();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkTurned();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

Vector3 Transform::position() const {
    if (dirty_ && !positionKept_) {
        // Only the translation, by UpdateWorld's own operations: the last column of parent * local
        // is the parent's columns weighted by (local position, 1), summed in that order. A tween's
        // object, moved last frame, is read here before anything needs the rest of its matrix.
        const Vector4 local(localPosition_, 1);
        if (parent_) {
            const Matrix4x4& m = parent_->localToWorldMatrix();
            world_[3] = m[0] * local[0] + m[1] * local[1] + m[2] * local[2] + m[3] * local[3];
        } else {
            world_[3] = local;
        }
        positionKept_ = true;
    }
    return Vector3(world_[3]);
}
const Quaternion& Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    // Undo the world rotation; what is left on the diagonal is the scale.
    const glm::mat3 m(localToWorldMatrix());
    // Under a rotated, unevenly scaled parent the result also has off-diagonal shear, which is
    // dropped here.
    const glm::mat3 s = glm::mat3_cast(glm::inverse(rotation())) * m;
    return {s[0][0], s[1][1], s[2][2]};
}

void Transform::SetPosition(const Vector3& p) {
    // The local position is the world point seen from the parent: under an unrotated parent at x =
    // 10 with scale 2, world x = 14 becomes (14 - 10) / 2 = 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is inverse(parent) * world; swapping the factors
    // would give a different turn.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldInverse() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(WorldInverse() * Vector4(v, 0));
}

void Transform::Translate(const Vector3& t, Space space) {
    // Self uses the rotation only, so the object's own scale doesn't stretch the step: (0, 0, 1)
    // moves one world unit at any scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(t) : t));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    const Quaternion q = Math::EulerToQuaternion(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = Math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot, then adds the pivot back: with the pivot at x = 1, an
    // object at x = 3 turned 180 degrees about y ends at x = -1.
    const Vector3 p = point + q * (position() - point);
    SetPosition(p);
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 d = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Math::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // A refused parent leaves the hierarchy untouched and reports nothing to the caller.
    if (p && (p == this || p->IsChildOf(*this))) return;  // no cycles
    // Taken as copies before the links change, because afterwards the same calls would answer for
    // the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        // Keeps the order of the remaining siblings; those after this one move down an index.
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        if (p) {
            localPosition_ = p->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
            const Vector3 ps = p->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3. An axis the parent flattens
            // to 0 gets 0 instead of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;  // force the walk even if this node was dirty
    MarkDirty();
    // A root has no parent to switch it off, so it is refreshed as if under an active one.
    gameObject().RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Starts at this node, so a transform counts as a child of itself, and ancestors at any depth
// match.
bool Transform::IsChildOf(const Transform& t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &t) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Each name is looked up among direct children only, and the first match is final: if it lacks the
// next name the result is null, even when a later sibling of the same name has it. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Leading, trailing and doubled slashes are skipped, so "/a//b" means "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            // Objects waiting to be destroyed are passed over, so a replacement with the same name
            // is found at once.
            if (!c->gameObject().destroyPending() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

}  // namespace engine
