// Asset folder lookup.
#include "engine/render/AssetPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Takes the first source that yields a folder. Only the folders around the executable are checked
// for existence.
fs::path FindRoot() {
    if (const char* env = std::getenv("COURIER_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // For /opt/game/build/bin/app this tries bin, build, game and opt, in that order.
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path())
            if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
    }
    // This file is engine/render/AssetPath.cpp in the source tree.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}
}  // namespace

std::string AssetPath(std::string_view relative) {
    // Resolved once, on the first call, so later changes to the environment variable have no
    // effect.
    static const fs::path root = FindRoot();
    // An absolute `relative` replaces the root, as path's operator/ does.
    return (root / fs::path(relative)).string();
}

}  // namespace engine
