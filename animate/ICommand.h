// A one-off action a command group runs when it starts.
#pragma once

#include <memory>
#include <vector>

namespace courier {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

using CommandPtr = std::shared_ptr<ICommand>;
using CommandArray = std::vector<CommandPtr>;

}  // namespace courier
