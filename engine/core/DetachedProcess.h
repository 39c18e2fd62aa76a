// Programs the game starts and never waits for, such as the desktop's URL opener.
#pragma once

#include <string>
#include <vector>

namespace engine {

class DetachedProcess {
public:
    // Runs `program` (looked up in PATH unless it holds a '/') with `args`, never through a shell.
    // It runs as the child of a short-lived middle process, in a session of its own, so it is
    // never this process's child: nothing is left to reap and no zombie remains. Returns once the
    // program has started; false with `error` (one line) when it could not be.
    static bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error);
};

}  // namespace engine
