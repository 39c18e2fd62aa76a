// Runs its commands when it starts; its one update only ends it.
#pragma once

#include "animate/ICommand.h"
#include "animate/IAnimateKeyFrame.h"

namespace courier {

class CommandGroupKeyFrame final : public IAnimateKeyFrame {
public:
    CommandGroupKeyFrame(int id, CommandArray commands) : Id(id), Commands(std::move(commands)) {}

    int Id = 0;
    CommandArray Commands;

    void Start() override {
        for (const CommandPtr& c : Commands)
            if (c) c->Execute();
    }
    void Stop() override {}
    bool Update() override { return false; }
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
    int GetId() const override { return Id; }
};

}  // namespace courier
