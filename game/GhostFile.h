// A level's ghost on disk: the inputs of its best run, with what they were recorded on.
#pragma once

#include "vehicle/InputRecording.h"

#include <cstdint>
#include <string>

namespace courier {

// One small file per level in the save folder. Little-endian: "CDGHOST" and a zero byte, the
// format's version (u16), mode, vehicle and level (a byte each), a zero byte, the course's
// version (u64, a hash of its file), the steps (u32), the step of the finish (i32, -1 for none),
// the level clock's time (u32 ms), the packed inputs' length (u32), the packed inputs, and a
// CRC-32 of everything before it.
struct GhostFile {
    static constexpr std::uint16_t kVersion = 1;
    // A ghost of a run beyond this is not kept: about twenty minutes of steps, at their largest.
    static constexpr std::size_t kMaxInputBytes = 256 * 1024;
    static constexpr std::size_t kHeaderBytes = 8 + 2 + 4 + 8 + 4 + 4 + 4 + 4;
    static constexpr std::size_t kMaxFileBytes = kHeaderBytes + kMaxInputBytes + 4;

    int type = 0, vehicle = 0, level = 0;
    std::uint64_t courseVersion = 0;
    int finishStep = -1;  // the number of steps when the vehicle met the finish line
    int timeMs = 0;       // the level clock at the finish
    InputRecording inputs;

    std::string Encode() const;
    // False with one line's reason (without the file's name) for a file that isn't a sound ghost.
    bool Decode(const std::string& bytes, std::string& why);

    // Written whole under a temporary name, then renamed over the old one. False after one log line.
    bool Save(const std::string& path) const;
    // Reads and checks a ghost file. False after one log line naming the file and what is wrong
    // (a missing file is no news: false without a line).
    bool Load(const std::string& path);

    // <save folder>/ghost-type<t>-zone<z>-level<l>.bin; "" when the store keeps no folder.
    static std::string PathFor(int t, int z, int l);
    // The version of a course: a 64-bit FNV-1a hash of its file's bytes (0 when it can't be read).
    static std::uint64_t CourseVersion(const std::string& coursePath);
    // Whether the player shows ghosts: the stored "option/ghosts" (missing: yes). A value of the
    // wrong kind or neither 0 nor 1 is one log line and counts as yes.
    static bool Wanted();
    static void SetWanted(bool on);
    static std::uint32_t Crc32(const std::uint8_t* data, std::size_t n);
};

}  // namespace courier
