// The log's lines and outlets; default member values are the start of a run.
#pragma once

#include "engine/core/Log.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LogState {
    std::vector<std::string> history;
    std::FILE* file = nullptr;
    bool echo = true;
    std::function<void(LogLevel, std::string_view)> sink;

    LogState() = default;
    LogState(const LogState&) = delete;
    LogState& operator=(const LogState&) = delete;
    ~LogState() {
        if (file) std::fclose(file);
    }
};

}  // namespace engine
