// The engine's log.
#include "engine/core/Log.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/LogState.h"

#include <cstdio>
#include <iostream>

namespace engine {

namespace {
// Reaching this many lines makes Write drop the oldest half, so a full history falls from 20000
// lines to 10000 before the next one is added.
constexpr std::size_t kHistoryLimit = 20000;

LogState& State() { return Engine::Current().log(); }
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return "[trace] ";
        case LogLevel::Debug: return "[debug] ";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }
void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
// With no engine a trace line is dropped, while the other levels still reach stderr through Write.
void Log::Trace(std::string_view line) {
    if (Engine::exists() && Application::isDevelopmentBuild()) Write(LogLevel::Trace, line);
}

std::string Log::Escape(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below;
        // unsigned, they pass through and UTF-8 text stays intact.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            // High half first, then low: byte 0x1b gives 1 and b, so \x1b.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view line) {
    if (!Engine::exists()) {
        // Written with no engine (a static's destructor at exit): stderr is all there is.
        std::cerr << Prefix(level) << line << '\n';
        return;
    }
    LogState& s = State();
    // Bounded, so a long windowed session doesn't grow without end; scripts read recent lines.
    if (s.history.size() >= kHistoryLimit) s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 2);
    // Stored without its prefix, and before the quiet test, so History and Contains also see debug
    // lines that aren't echoed.
    s.history.emplace_back(line);
    // Holds back only the stderr echo; the file and the sink still get the line.
    const bool quiet = level == LogLevel::Debug && !Application::isDevelopmentBuild();
    if (s.echo && !quiet) std::cerr << Prefix(level) << line << '\n';
    if (s.file) {
        // A string_view need not end in a null, so its length is passed along.
        std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    if (s.sink) s.sink(level, line);
}

// The live list, not a copy: the next logged line may move or erase its strings.
const std::vector<std::string>& Log::History() { return State().history; }

bool Log::Contains(std::string_view text) {
    for (const std::string& l : State().history)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::ClearHistory() { State().history.clear(); }

// The old file is closed first, so a failed open leaves no log file. An empty path just stops file
// logging and counts as success.
bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) { State().sink = std::move(sink); }

}  // namespace engine
