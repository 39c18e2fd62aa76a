// Command: puts a transform at a local position.
#pragma once

#include "animate/ICommand.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class SetLocalPosition final : public ICommand {
public:
    SetLocalPosition(engine::Transform* src, const engine::Vector3& localPos) : Source(src), LocalPosition(localPos) {}

    engine::Ref<engine::Transform> Source;
    engine::Vector3 LocalPosition{0};

    // Nothing when the transform is gone.
    void Execute() override {
        if (engine::Transform* t = Source.get()) t->SetLocalPosition(LocalPosition);
    }
};

}  // namespace courier
