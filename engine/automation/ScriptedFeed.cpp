// The script parser, the command table and the per-frame runner of automation scripts.
#include "engine/automation/ScriptedFeed.h"

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/io/FileRead.h"
#include "engine/core/Time.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cerrno>
#include <iostream>
#include <map>

namespace engine {

// The built-in commands live in ScriptCommands.cpp.
void AddBuiltinScriptCommands(std::map<std::string, ScriptedFeed::Parser, std::less<>>& table);

namespace {

using Table = std::map<std::string, ScriptedFeed::Parser, std::less<>>;

// The table is built on first use, built-ins included, so RegisterCommand works even from a static
// initialiser in another source file, and a command registered under a built-in name replaces it.
Table& Commands() {
    static Table table = [] {
        Table t;
        AddBuiltinScriptCommands(t);
        return t;
    }();
    return table;
}

// Splits a line into words: blanks separate them, "..." quotes one (with \" and \\), and # outside
// quotes starts a comment. False with `error` on an unterminated quote.
bool Tokenize(std::string_view raw, ScriptedFeed::Args& out, std::vector<std::string>& words, std::string& error) {
    out.line.clear();
    std::size_t i = 0;
    const std::size_t n = raw.size();
    std::vector<std::size_t> starts, ends;
    std::vector<bool> quoted;
    while (i < n) {
        const char c = raw[i];
        // Treating \r as a blank lets scripts with Windows line endings parse like the rest.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        // Offsets are into the raw line and include the quotes, so Rest can cut out the original
        // text.
        const std::size_t start = i;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                // A backslash escapes just a quote or another backslash; before other characters
                // it stays in the word, so "C:\temp" keeps its backslash.
                if (raw[i] == '\\' && i + 1 < n && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
                    word += raw[i + 1];
                    i += 2;
                } else if (raw[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += raw[i++];
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            quoted.push_back(true);
        } else {
            while (i < n && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r' && raw[i] != '#') word += raw[i++];
            quoted.push_back(false);
        }
        words.push_back(std::move(word));
        starts.push_back(start);
        ends.push_back(i);
    }
    // Cut after the last word, which drops trailing blanks and the comment. The line still begins
    // at raw offset 0, so starts and ends are valid in it.
    out.line = std::string(raw.substr(0, ends.empty() ? 0 : ends.back()));
    // Args hold the words after the command name.
    if (!words.empty()) {
        out.words.assign(words.begin() + 1, words.end());
        out.starts.assign(starts.begin() + 1, starts.end());
        out.ends.assign(ends.begin() + 1, ends.end());
        out.quoted.assign(quoted.begin() + 1, quoted.end());
    }
    return true;
}

// One parsed script line. The start time and frame are filled in when the command is first run,
// not at load, so its elapsed values leave out the time spent on earlier commands.
struct Command {
    ScriptedFeed::Executor exec;
    int line = 0;
    bool started = false;
    double start = 0.0;
    std::int64_t startFrame = 0;
};

}  // namespace

// Past the last word the result is empty. For the words a "b c", Rest(1) gives b c from the
// unquoted word, while Rest(0) gives the raw a "b c" with its quotes.
std::string ScriptedFeed::Args::Rest(std::size_t i) const {
    if (i >= words.size()) return {};
    if (i + 1 == words.size() && quoted[i]) return words[i];
    return line.substr(starts[i], ends.back() - starts[i]);
}

void ScriptedFeed::RegisterCommand(std::string name, Parser parser) { Commands()[std::move(name)] = std::move(parser); }

bool ScriptedFeed::HasCommand(std::string_view name) { return Commands().find(name) != Commands().end(); }

// The names come out sorted, because the table is an ordered map.
std::vector<std::string> ScriptedFeed::CommandNames() {
    std::vector<std::string> names;
    for (const auto& [name, parser] : Commands()) names.push_back(name);
    return names;
}

bool ScriptedFeed::ParseFloat(const std::string& word, float& value, std::string& error) {
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars doesn't accept a leading plus sign, so it is skipped here to let +1.5 parse.
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, value);
    // The end pointer check rejects trailing text such as 1.5s, and isfinite rejects inf and nan,
    // which from_chars would accept. value may have been written even when this returns false.
    if (first == last || r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) {
        error = "malformed number \"" + word + "\"";
        return false;
    }
    return true;
}

bool ScriptedFeed::ParseInt(const std::string& word, int& value, std::string& error) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, value);
    // 1.5 fails because parsing stops at the dot, and a number beyond the range of int fails
    // through r.ec; both get the same message.
    if (first == last || r.ec != std::errc() || r.ptr != last) {
        error = "malformed number \"" + word + "\"";
        return false;
    }
    return true;
}

struct ScriptedFeed::Impl {
    std::string name;
    std::vector<Command> commands;
    // Index of the command being run. It stays put while that command waits, and equals
    // commands.size() once the script has run through.
    std::size_t pc = 0;
    bool finished = false;
    bool failed = false;
    std::string failure;
    std::ostream* out = &std::cout;
    std::function<bool(const std::string&)> screenshot;
    bool quitWhenDone = false;
    // 0 means no hook is installed.
    int hookId = 0;

    // Ends the run: finished stops later polls, and the line kept in failure is the one that is
    // logged.
    void Fail(const std::string& location, const std::string& message) {
        failed = true;
        finished = true;
        failure = location + ": " + message;
        Log::Error(failure);
        Application::Quit(kFailureExitCode);
    }
};

ScriptedFeed::ScriptedFeed() : impl_(std::make_unique<Impl>()) {}
// The hook's lambda holds this object's address, so it has to be removed before the object goes
// away.
ScriptedFeed::~ScriptedFeed() { Shutdown(); }

bool ScriptedFeed::LoadFile(const std::string& path, std::string& error) {
    const FileBytes file = ReadFile(path, FileLimits::kScript);
    if (!file) {
        error = path + ": can't read the script (" + file.reason + ")";
        return false;
    }
    return LoadText(file.bytes, path, error);
}

// Parses into a local list and touches impl_ after the last line has passed, so a failed load
// leaves the previous script and its state in place. Output, screenshot handler, quit setting and
// hook carry over to the new script.
bool ScriptedFeed::LoadText(std::string_view text, const std::string& name, std::string& error) {
    std::vector<Command> parsed;
    int lineNo = 0;
    std::size_t pos = 0;
    // Using <= gives a last line without a newline its turn, and an empty text one blank line. pos
    // then becomes size + 1, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string where = name + ":" + std::to_string(lineNo) + ": ";
        if (raw.find('\0') != std::string_view::npos) {
            error = where + "the line holds a NUL byte; is this a script?";
            return false;
        }
        Args args;
        std::vector<std::string> words;
        std::string why;
        if (!Tokenize(raw, args, words, why)) {
            error = where + why;
            return false;
        }
        // Blank and comment lines produce no command, but they were counted in lineNo, so messages
        // match the file's own numbering.
        if (words.empty()) continue;
        const auto it = Commands().find(words[0]);
        if (it == Commands().end()) {
            error = where + "unknown command \"" + words[0] + "\"";
            return false;
        }
        Executor exec = it->second(args, why);
        if (!exec) {
            // A parser that returns no executor and no message still gets a line naming the
            // command.
            error = where + (why.empty() ? words[0] + ": bad arguments" : why);
            return false;
        }
        parsed.push_back(Command{std::move(exec), lineNo});
    }
    impl_->name = name;
    impl_->commands = std::move(parsed);
    impl_->pc = 0;
    impl_->finished = false;
    impl_->failed = false;
    impl_->failure.clear();
    return true;
}

void ScriptedFeed::Install() {
    // Removes an earlier hook first, so installing twice doesn't make the script run twice per
    // frame.
    Shutdown();
    // After Input::BeginFrame (-1000) and the devices (0), so a script has the last word.
    impl_->hookId = FrameLoop::AddHook(FramePhase::PollInput, [this] { Poll(); }, 100);
}

void ScriptedFeed::Shutdown() {
    if (impl_ && impl_->hookId != 0) FrameLoop::RemoveHook(impl_->hookId);
    if (impl_) impl_->hookId = 0;
}

// Runs commands in order from pc, several per frame if they don't wait. One Context serves the
// whole call, so the per-command fields are set again before each command.
void ScriptedFeed::Poll() {
    Impl& m = *impl_;
    if (m.finished) return;
    Context ctx;
    ctx.out = m.out;
    ctx.screenshot = m.screenshot;
    while (m.pc < m.commands.size()) {
        Command& c = m.commands[m.pc];
        // True on the command's first call alone; calls in later frames measure from the same
        // start.
        if (!c.started) {
            c.started = true;
            c.start = Time::realtimeSinceStartup();
            c.startFrame = Time::frameCount();
        }
        ctx.elapsed = Time::realtimeSinceStartup() - c.start;
        ctx.frames = Time::frameCount() - c.startFrame;
        ctx.location = m.name + ":" + std::to_string(c.line);
        ctx.failure.clear();
        ctx.finish = false;
        Step step = Step::Next;
        // An exception from a command becomes an ordinary script failure with its file and line,
        // instead of escaping into the frame loop.
        try {
            step = c.exec(ctx);
        } catch (const std::exception& e) {
            ctx.Fail(std::string("error: ") + e.what());
        } catch (...) {
            ctx.Fail("error: unknown exception");
        }
        // Checked before finish and step, so a failure wins over both. It is recognised by its
        // text, so commands must give Fail a non-empty message.
        if (!ctx.failure.empty()) {
            m.Fail(ctx.location, ctx.failure);
            return;
        }
        if (ctx.finish) {
            m.finished = true;
            return;
        }
        // pc isn't advanced, so the next poll calls this same command again.
        if (step == Step::Wait) return;
        ++m.pc;
    }
    // Reached when the last command is done, also for a script without commands. A failure or quit
    // returns earlier and doesn't get here.
    m.finished = true;
    if (m.quitWhenDone) {
        Log::Info("script " + m.name + ": done");
        Application::Quit(0);
    } else {
        Log::Info("script " + m.name + ": done; the game goes on");
    }
}

// Keeps a pointer to the stream, so the stream must outlive the feed's use of it.
void ScriptedFeed::SetOutput(std::ostream& out) { impl_->out = &out; }
void ScriptedFeed::SetScreenshotHandler(std::function<bool(const std::string&)> handler) {
    impl_->screenshot = std::move(handler);
}
void ScriptedFeed::SetQuitWhenDone(bool quit) { impl_->quitWhenDone = quit; }

std::size_t ScriptedFeed::commandCount() const { return impl_->commands.size(); }
bool ScriptedFeed::finished() const { return impl_->finished; }
bool ScriptedFeed::failed() const { return impl_->failed; }
const std::string& ScriptedFeed::failure() const { return impl_->failure; }

}  // namespace engine
