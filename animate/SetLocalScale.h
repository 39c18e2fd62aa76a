// Command: gives a transform a local scale.
#pragma once

#include "animate/ICommand.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace courier {

class SetLocalScale final : public ICommand {
public:
    SetLocalScale(engine::Transform* src, const engine::Vector3& localScale) : Source(src), LocalScale(localScale) {}

    engine::Ref<engine::Transform> Source;
    engine::Vector3 LocalScale{1};

    // Nothing when the transform is gone.
    void Execute() override {
        if (engine::Transform* t = Source.get()) t->SetLocalScale(LocalScale);
    }
};

}  // namespace courier
