// Automation scripts: a file of commands, parsed up front and run frame by frame in place of devices.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A script is parsed whole before it runs, so a typo on line 40 stops the run before line 1 acts.
// Each frame, in the PollInput phase after Input::BeginFrame, the feed runs commands until one
// waits. A failed command (or expectation) logs one line "FILE:LINE: what went wrong" and quits
// with exit code 3; so does a parse error. Other files add commands through RegisterCommand.
class ScriptedFeed {
public:
    static constexpr int kFailureExitCode = 3;

    // The words of one line after the command name.
    struct Args {
        std::vector<std::string> words;
        // The raw text from word i to the end of the line (comment stripped), for names and texts
        // that may hold spaces. A lone quoted word comes back unquoted.
        std::string Rest(std::size_t i = 0) const;
        std::size_t size() const { return words.size(); }

        std::string line;                 // the line without its comment
        std::vector<std::size_t> starts;  // where each word begins in line
        std::vector<std::size_t> ends;    // where each word ends in line
        std::vector<bool> quoted;
    };

    enum class Step {
        Next,  // done: the next command runs in this same frame
        Wait,  // call again next frame
    };

    // What a running command sees.
    struct Context {
        double elapsed = 0.0;    // unscaled seconds since the command first ran (0 on its first call)
        std::int64_t frames = 0; // frames since the command first ran (0 on its first call)
        std::ostream* out = nullptr;
        std::string location;    // "FILE:LINE"
        std::string failure;     // set by Fail
        bool finish = false;     // set by Finish
        // The renderer's screenshot call; empty in headless runs.
        std::function<bool(const std::string& path)> screenshot;

        std::ostream& Out() const { return *out; }
        // Ends the run with exit code 3; the command's return value is then ignored.
        void Fail(std::string message) { failure = std::move(message); }
        // Runs no further command (quit).
        void Finish() { finish = true; }
    };

    using Executor = std::function<Step(Context&)>;
    // Returns the command to run, or an empty Executor with `error` set (e.g. `usage: wait SECONDS`).
    using Parser = std::function<Executor(const Args& args, std::string& error)>;

    // Adds (or replaces) a command. Call before Load; a function called at start-up is the safe way
    // to register, since static initialisers in a static library may never be linked in.
    static void RegisterCommand(std::string name, Parser parser);
    static bool HasCommand(std::string_view name);
    static std::vector<std::string> CommandNames();

    // Number parsing for parsers: the whole word must be a finite number. On failure `error` reads
    // `malformed number "WORD"`.
    static bool ParseFloat(const std::string& word, float& value, std::string& error);
    static bool ParseInt(const std::string& word, int& value, std::string& error);

    ScriptedFeed();
    ~ScriptedFeed();
    ScriptedFeed(const ScriptedFeed&) = delete;
    ScriptedFeed& operator=(const ScriptedFeed&) = delete;

    // Parses a file (name is used in messages as given). False with `error` holding one line,
    // "FILE:LINE: message" (or "FILE: message" when it can't be read); nothing is kept then.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(std::string_view text, const std::string& name, std::string& error);

    // Adds the PollInput hook (after Input::BeginFrame and the devices). Idempotent.
    void Install();
    void Shutdown();
    // Runs commands until one waits; the hook calls this once per frame.
    void Poll();

    // Where print-* commands write (std::cout by default).
    void SetOutput(std::ostream& out);
    // Takes a screenshot for the `screenshot FILE` command; without one (headless runs) the
    // command logs that there are no screenshots and goes on.
    void SetScreenshotHandler(std::function<bool(const std::string& path)> handler);
    // Quit with 0 when the last command is done (headless runs); otherwise the game goes on.
    void SetQuitWhenDone(bool quit);

    std::size_t commandCount() const;
    bool finished() const;  // every command ran, or quit ran
    bool failed() const;
    const std::string& failure() const;  // the "FILE:LINE: message" line of a failure

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
