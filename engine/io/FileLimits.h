// How much of each kind of file the game reads: every limit in one place.
#pragma once

#include <cstdint>

namespace engine {

// A kind of file and the most it may hold. The limits leave a modder ample room over the largest
// file the game ships, and no more: a file past its limit is refused before it is read.
struct FileLimit {
    const char* kind;        // how a refusal names it: "a data file", "an SVG file", ...
    std::uint64_t maxBytes;  // bytes
};

namespace FileLimits {
// JSON: the course table, vehicles, showroom, effects, and any data file without a kind below.
inline constexpr FileLimit kData{"a data file", 4u << 20};
// A course file (the largest is under 100 KB; 20,000 scenery items fit).
inline constexpr FileLimit kCourse{"a course file", 8u << 20};
// The sky table (a few KB).
inline constexpr FileLimit kSkies{"a sky table", 256u << 10};
// A sprite's stored asset (frames of every event; the largest is about 3 KB).
inline constexpr FileLimit kSprite{"a sprite asset", 8u << 20};
// Interface and sprite art as SVG (the largest is about 120 KB).
inline constexpr FileLimit kSvg{"an SVG file", 4u << 20};
// PNG sprite sheets and textures (the largest is about 60 KB).
inline constexpr FileLimit kImage{"an image", 16u << 20};
// TrueType fonts (DejaVu Sans is about 750 KB).
inline constexpr FileLimit kFont{"a font", 16u << 20};
// Automation scripts given with --script.
inline constexpr FileLimit kScript{"a script", 4u << 20};
// A font's glyph atlas kept in the save folder (one byte a texel with its mip chain: about 700 KB
// for a 1024x512 atlas; 4096x4096 at most).
inline constexpr FileLimit kFontAtlasCache{"a cached font atlas", 24u << 20};
// Small files of the save folder read as data: ads.json, ghosts.
inline constexpr FileLimit kSaveData{"a save file", 4u << 20};
}  // namespace FileLimits

}  // namespace engine
