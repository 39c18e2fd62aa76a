// The engine's log: every line is kept in memory (scripts and tests read it back) and written out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Trace, Debug, Info, Warning, Error };

class Log {
public:
    // Plain log lines, always written: into the current engine's log, or to stderr when there is none.
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    // Development traces: written only in development builds (Application::isDevelopmentBuild()).
    static void Trace(std::string_view line);
    // Text read from a file (a name, a key) as a log line may quote it: control characters
    // written as \n, \t or \xNN, so no name can end a line or forge another.
    static std::string Escape(std::string_view text);
    // Setup chatter (a sound player listing its clips, every scene): always kept and written to the
    // log file, but echoed to the console only in development builds, where it drowns nothing.
    static void Debug(std::string_view line);

    // The lines written since start-up (or since ClearHistory), without level prefixes; the oldest
    // half is dropped once 20,000 lines have piled up.
    static const std::vector<std::string>& History();
    static bool Contains(std::string_view text);
    static void ClearHistory();

    // Also append lines to this file ("" closes it). Returns false if the file can't be opened.
    static bool SetFile(const std::string& path);
    // Echo to stderr (on by default; tests may turn it off).
    static void SetEcho(bool echo);
    // Called for every line written; one sink at a time, for tests.
    static void SetSink(std::function<void(LogLevel, std::string_view)> sink);

private:
    static void Write(LogLevel level, std::string_view line);
};

}  // namespace engine
