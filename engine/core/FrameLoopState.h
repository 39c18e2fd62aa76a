// The frame loop's hooks and counters; default member values are the start of a run.
#pragma once

#include "engine/core/FrameLoop.h"

#include <memory>
#include <vector>

namespace engine {

struct FrameLoopState {
    struct HookEntry {
        int id;
        FramePhase phase;
        int order;
        std::shared_ptr<FrameLoop::Hook> hook;  // shared so a running hook survives its own removal
    };
    std::vector<HookEntry> hooks;
    int nextId = 1;  // hook ids belong to the engine that gave them out
    float accumulator = 0.0f;
    long fixedSteps = 0;
};

}  // namespace engine
