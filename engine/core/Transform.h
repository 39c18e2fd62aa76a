// Position, rotation and scale of a scene object in a hierarchy, with cached world values.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    // Local values, relative to the parent.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return Math::QuaternionToEuler(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::EulerToQuaternion(e)); }

    // World values.
    Vector3 position() const;
    const Quaternion& rotation() const;
    Vector3 eulerAngles() const { return Math::QuaternionToEuler(rotation()); }
    // World scale as well as a rotated, non-uniformly scaled hierarchy allows.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::EulerToQuaternion(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    // Local to world: a point takes position, rotation and scale; a direction rotation only; a vector
    // rotation and scale.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& t, Space space = Space::Self);
    // Euler angles applied z, x, y, about local or world axes.
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    // Rotates the object about a world axis through a world point, position and rotation together.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* root();
    bool IsChildOf(const Transform& t) const;
    int GetSiblingIndex() const;
    // A child by name, or a path of names below this one ("controlsUI/btnSteering").
    Transform* Find(std::string_view path) const;

    // Changes whenever the world placement may have changed: a kept value that still matches
    // means the world matrix is the one seen then.
    std::uint32_t changeStamp() const { return stamp_; }

    const char* typeName() const override { return "Transform"; }

private:
    friend class Scene;
    void MarkDirty();
    // Its own rotation or scale changed: its world position stands.
    void MarkTurned();
    void UpdateWorld() const;
    const Matrix4x4& WorldInverse() const;

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    // While dirty: world_'s translation is exact (only its own rotation or scale changed since it
    // was, or position() worked it out alone).
    mutable bool positionKept_ = false;
    std::uint32_t stamp_ = 0;  // counts the times it turned dirty
    mutable Matrix4x4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool inverseValid_ = false;
    mutable Matrix4x4 inverse_{1};  // of world_, while inverseValid_
};

}  // namespace engine
