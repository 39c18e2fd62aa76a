// How much of each kind of file the game reads: every limit in one place.
#pragma once

#include <cstdint>

namespace engine {

// A kind of file and the most it may hold. The limits leave a modder ample room over the largest
// file the game ships, and no more: a file past its limit is refused before it is read.
struct FileLimit {
    const char* kind;        // how a refusal names it: "data file", "SVG", ...
    std::uint64_t maxBytes;  // bytes
};

namespace FileLimits {
// JSON: courses, the course and sky tables, vehicles, showroom, sprites' stored assets, effects
// (the largest course is under 100 KB).
inline constexpr FileLimit kData{"data file", 4u << 20};
// Interface and sprite art as SVG (the largest is about 120 KB).
inline constexpr FileLimit kSvg{"SVG file", 4u << 20};
// PNG sprite sheets and textures (the largest is about 60 KB).
inline constexpr FileLimit kImage{"image", 16u << 20};
// TrueType fonts (DejaVu Sans is about 750 KB).
inline constexpr FileLimit kFont{"font", 16u << 20};
// Recorded sounds, should the game ship any (today they are synthesised).
inline constexpr FileLimit kSound{"sound", 32u << 20};
// Automation scripts given with --script.
inline constexpr FileLimit kScript{"script", 4u << 20};
// Small files of the save folder read as data: ads.json, ghosts.
inline constexpr FileLimit kSaveData{"save file", 4u << 20};
}  // namespace FileLimits

}  // namespace engine
