// Runs its commands when it starts; its one update only ends it.
#pragma once

#include "animate/ICommand.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class CommandGroupKeyFrame final : public KeyFrameOf<CommandGroupKeyFrame, KeyFrameMatch::Never> {
public:
    CommandGroupKeyFrame(int id, CommandArray commands) : KeyFrameOf(id), Commands(std::move(commands)) {}

    CommandArray Commands;

    void Start() override {
        for (const CommandPtr& c : Commands)
            if (c) c->Execute();
    }
    void Stop() override {}
    bool Update() override { return false; }
};

}  // namespace courier
