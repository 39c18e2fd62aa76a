// Parsing courier-drive's options with CLI11; every mistake is one line and exit code 2.
#include "app/AppOptions.h"

#include "engine/services/ads/AdsConfig.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <ostream>

namespace courier {

namespace {

// Binds the command line to the fields of an AppOptions, so that RunApp can act on values already
// checked. Each option carries its own check, which CLI11 runs during the parse; a check answers
// with an empty string to accept and with the message to refuse. The window size alone goes
// through a local string and is split into its two sides after the parse. The int that comes back
// tells RunApp whether to stop with that exit code or to go on.
constexpr int kMaxWindowSide = 16384;

// "WxH" with both sides in 1..16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    // The first x splits the text, so "1280x720" gives "1280" and "720", while "1280x720x2" fails
    // on the x left in the second half.
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    auto side = [](const std::string& s, int& v) {
        // Five digits reach 99999 at most, so the sum below can't overflow an int before the range
        // check.
        if (s.size() > 5) return false;
        v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        return v >= 1 && v <= kMaxWindowSide;
    };
    // The right side is read only if the left one passes, so after a false w may be changed and h
    // untouched.
    return side(text.substr(0, x), w) && side(text.substr(x + 1), h);
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// RunApp takes an empty string in these options to mean "not given"; refusing one here keeps --log
// "" from being silently ignored.
const CLI::Validator kNonEmpty(
    [](std::string& v) { return v.empty() ? std::string("must not be empty") : std::string(); }, "");

}  // namespace

// Returns -1 to go on, or an exit code of 0 or more, which RunApp returns at once.
int AppOptions::Parse(int argc, char** argv, AppOptions& o, std::ostream& out, std::ostream& err) {
    CLI::App app{"Courier Drive, a delivery-driving game.\n"
                 "Also: courier-drive prefs list|get KEY|set KEY int|float|string VALUE|delete KEY [--data-dir DIR]",
                 "courier-drive"};
    std::string window;
    app.add_flag("--headless", o.headless, "No window: null renderer and audio, virtual clock (1/60 s frames)");
    // 0 is allowed: RunApp then loads the scene but leaves its loop before the first frame.
    app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::Range(std::int64_t{0}, std::int64_t{1000000000000}))->type_name("N");
    app.add_option("--data-dir", o.dataDir, "Keep the save in DIR")->check(kNonEmpty)->type_name("DIR");
    app.add_option("--scene", o.scene, "Start in this scene")->check(kNonEmpty)->type_name("NAME");
    app.add_option("--script", o.script, "Drive the game from an automation script")->check(kNonEmpty)->type_name("FILE");
    app.add_option("--window", window, "Window or virtual screen size (default 1280x720)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& v) {
                int w = 0, h = 0;
                return ParseSize(v, w, h) ? std::string() : "expected WxH, e.g. 1280x720, sides 1 to 16384";
            },
            "WxH"));
    app.add_flag("--fullscreen", o.fullscreen, "Start fullscreen");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --screenshot-at, then quit")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--screenshot-at", o.screenshotAt, "Game time of --screenshot (default 2)")
        ->type_name("SECONDS")
        ->check(CLI::Validator(
            [](std::string& v) {
                try {
                    const double d = std::stod(v);
                    // std::stod also reads "nan" and "inf", hence the finite test.
                    return std::isfinite(d) && d >= 0.0 && d < 1e7 ? std::string() : "expected seconds of 0 or more";
                } catch (...) {
                    // std::stod throws on text such as "abc" or "1e999"; that exception is no
                    // CLI::ParseError and would pass the handlers below.
                    return std::string("expected seconds of 0 or more");
                }
            },
            "SECONDS"));
    app.add_option("--platform", o.platform, "Run as linux, android or editor")
        ->check(CLI::IsMember({"linux", "android", "editor"}));
    app.add_flag("--dev", o.dev, "Development build: development traces appear in the log");
    app.add_flag("--autopilot", o.autopilot, "Let the test pilot drive the course");
    // Counted from 1 here and from 0 in the game: ApplySelection stores level - 1, so 20 becomes
    // 19.
    app.add_option("--level", o.level, "Drive level N (1 to 20)")->check(CLI::Range(1, 20))->type_name("N");
    app.add_option("--vehicle", o.vehicle, "Drive vehicle N (0 to 2, as the save's \"selectedcar\")")
        ->check(CLI::Range(0, 2))
        ->type_name("N");
    app.add_option("--mode", o.mode, "Game mode: adult or kids")->check(CLI::IsMember({"adult", "kids"}));
    app.add_option("--ads", o.ads, "Simulated ad networks: NETWORK=ready|failed|off[:DELAY],... (over DATA_DIR/ads.json)")
        ->type_name("SPEC")
        ->check(CLI::Validator(
            [](std::string& v) {
                std::string error;
                return engine::AdsConfig::CheckOverrides(v, error) ? std::string() : error;
            },
            "SPEC"));
    app.add_option("--gl", o.gl, "OpenGL context: es (ES 3.0, as on phones) or desktop (GL 3.3); default ES, else desktop")
        ->check(CLI::IsMember({"es", "desktop"}));
    app.add_option("--log", o.log, "Also append the log to FILE")->check(kNonEmpty)->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "courier-drive: " << OneLine(e.what()) << " (see --help)\n";
        return 2;
    }
    // The check on --window has already accepted the text, so the result needs no test; without
    // the option, the sizes in o stay as they were.
    if (!window.empty()) ParseSize(window, o.windowWidth, o.windowHeight);
    return -1;
}

}  // namespace courier
