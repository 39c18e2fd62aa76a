// The one scene component that ticks every playing sprite player once per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace courier {

class Animation2D;

class AnimationContainer : public engine::Component {
public:
    // Players advance early in the frame: after the touch tracker, whose handlers may start them, and
    // before the components that follow a sprite's frame (the blur's copies) in the same frame.
    static constexpr int kExecutionOrder = -900;

    AnimationContainer() { executionOrder = kExecutionOrder; }
    AnimationContainer(const AnimationContainer& o) : Component(o), AllowInterpolations(o.AllowInterpolations) {}

    // Players may use interpolated playback only when this is set (a scene value).
    bool AllowInterpolations = false;

    // The scene's container: found in the loaded scene, or made on an object "AnimationContainer".
    static AnimationContainer* Instance();

    // Registers a player once; a stop and start within one walk keeps it registered.
    void AddAnimation2D(Animation2D* ann);
    // At once outside the walk; at the end of the walk during it.
    void RemoveAnimation2D(Animation2D* ann);

    bool InLoop() const { return loopIndex >= 0; }
    const std::vector<engine::Ref<Animation2D>>& AnimationList() const { return animationList; }

    // The per-frame walk.
    void Update() override;
    const char* typeName() const override { return "AnimationContainer"; }

private:
    static inline engine::Ref<AnimationContainer> instance;

    int loopIndex = -1;
    std::vector<engine::Ref<Animation2D>> animationList;
    std::vector<engine::Ref<Animation2D>> toBeRemoved;
};

}  // namespace courier
