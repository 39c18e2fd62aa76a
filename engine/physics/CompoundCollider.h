// One collider made of several boxes: a trigger of many boxes reports one enter and one exit.
#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class CompoundCollider final : public Collider {
public:
    struct Box {
        Vector3 center{0};                  // local space
        Vector3 size{1};                    // full edge lengths
        Quaternion rotation{1, 0, 0, 0};    // relative to the object
    };

    CompoundCollider() : Collider(ColliderType::Compound) {}
    explicit CompoundCollider(std::vector<Box> boxes) : Collider(ColliderType::Compound), boxes_(std::move(boxes)) {}

    const std::vector<Box>& boxes() const { return boxes_; }
    void AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    void SetBoxes(std::vector<Box> boxes);
    void ClearBoxes();

    const char* typeName() const override { return "CompoundCollider"; }

protected:
    Bounds localBounds() const override;

private:
    std::vector<Box> boxes_;
};

}  // namespace engine
