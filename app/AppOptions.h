// courier-drive's command-line options and their parser.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace courier {

struct AppOptions {
    bool headless = false;
    std::int64_t frames = -1;  // quit after this many frames; -1 runs until a quit
    std::string dataDir;       // "" means the store's default
    std::string scene;         // "" means the first scene
    std::string script;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string screenshot;
    float screenshotAt = 2.0f;  // seconds of game time
    std::string platform = "linux";
    bool dev = false;
    std::string log;
    bool autopilot = false;  // the test pilot drives every course scene that loads
    // The level to drive, as the game would have them from the selection screen; -1 leaves the
    // game's own choice (the class-wide selection and the stored "selectedcar").
    int level = -1;    // 1..20, the number the HUD shows
    int vehicle = -1;  // 0..2, the stored "selectedcar"
    std::string mode;  // "adult" or "kids"; "" leaves the selection
    std::string ads;         // simulated ad networks, e.g. "AdNetA=failed,AdNetB=ready:0.5,AdNetC=off"
    std::string gl;          // "es" or "desktop": the GL context, with no fallback; "" tries ES, then desktop

    // Parses argv. Returns -1 to go on; otherwise the exit code, having written help to `out`
    // (code 0) or one line on `err` (code 2).
    static int Parse(int argc, char** argv, AppOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace courier
