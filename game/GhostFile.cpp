// Ghost files: encoding, checks, saving beside the store and reading back.
#include "game/GhostFile.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"
#include "engine/io/FileRead.h"
#include "engine/io/FileWrite.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "game/PrefKeys.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

namespace courier {

namespace {

// The closing zero is written out and counts as part of the mark, so code must use sizeof and not
// a C string length, which would stop one byte short.
constexpr char kMagic[8] = {'C', 'D', 'G', 'H', 'O', 'S', 'T', 0};

// Appends the low bytes of v, least significant first, so files are the same on every machine.
// Put(s, 0x1234, 2) appends 0x34, then 0x12; higher bits that don't fit are dropped.
void Put(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The reverse of Put: reads a little-endian number and moves at past it. It does not check the
// length, so the caller must know the bytes are there. The step through uint8_t keeps a byte such
// as 0xff from being sign-extended over the higher ones.
std::uint64_t Take(const std::string& s, std::size_t& at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(s[at + i])) << (8 * i);
    at += static_cast<std::size_t>(bytes);
    return v;
}

}  // namespace

// The common reflected CRC-32, one table lookup per byte, with the register inverted at the start
// and the end. No bytes at all give 0.
std::uint32_t GhostFile::Crc32(const std::uint8_t* data, std::size_t n) {
    // Built on the first call and kept. Entry i is what eight single-bit steps make of the byte i.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Writes 38 bytes of header, the input bytes, then a checksum over all of it. Decode reads the
// fields in exactly this order and width, so a change here needs the same change there and a new
// kVersion.
std::string GhostFile::Encode() const {
    std::string s(kMagic, sizeof kMagic);
    Put(s, kVersion, 2);
    Put(s, static_cast<std::uint64_t>(type), 1);
    Put(s, static_cast<std::uint64_t>(vehicle), 1);
    Put(s, static_cast<std::uint64_t>(level), 1);
    // A filler byte; Decode skips it without looking at its value.
    Put(s, 0, 1);
    Put(s, courseVersion, 8);
    Put(s, static_cast<std::uint32_t>(inputs.steps()), 4);
    // A finishStep of -1 is stored as four 0xff bytes, and Decode turns it back into -1 through
    // the same 32-bit type.
    Put(s, static_cast<std::uint32_t>(finishStep), 4);
    Put(s, static_cast<std::uint32_t>(timeMs), 4);
    const auto& b = inputs.bytes();
    Put(s, b.size(), 4);
    s.append(reinterpret_cast<const char*>(b.data()), b.size());
    Put(s, Crc32(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), 4);
    return s;
}

// Checks from the outside in: size, mark, version, checksum, lengths, ranges, inputs. On failure
// why holds the rest of a sentence for Load's warning, and this object keeps its former contents.
bool GhostFile::Decode(const std::string& s, std::string& why) {
    if (s.size() > kMaxFileBytes) {
        why = "it is " + engine::DescribeBytes(s.size()) + ", more than a ghost holds (" + engine::DescribeBytes(kMaxFileBytes) + ")";
        return false;
    }
    if (s.size() < kHeaderBytes + 4 || s.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
        why = "it is not a ghost file";
        return false;
    }
    std::size_t at = sizeof kMagic;
    // Checked before the checksum, so a file of another format version is reported as such and not
    // as damaged.
    const auto version = Take(s, at, 2);
    if (version != kVersion) {
        why = "it is of format version " + std::to_string(version) + ", this game reads version " + std::to_string(kVersion);
        return false;
    }
    const std::size_t body = s.size() - 4;
    // A cursor of its own, because at must stay on the first field after the version.
    std::size_t crcAt = body;
    const auto crc = static_cast<std::uint32_t>(Take(s, crcAt, 4));
    if (crc != Crc32(reinterpret_cast<const std::uint8_t*>(s.data()), body)) {
        why = "it is damaged (its checksum is wrong)";
        return false;
    }
    // Filled apart from this object, which takes it over only once every check has passed.
    GhostFile g;
    g.type = static_cast<int>(Take(s, at, 1));
    g.vehicle = static_cast<int>(Take(s, at, 1));
    g.level = static_cast<int>(Take(s, at, 1));
    at += 1;
    g.courseVersion = Take(s, at, 8);
    const auto steps = static_cast<std::uint32_t>(Take(s, at, 4));
    g.finishStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(Take(s, at, 4)));
    g.timeMs = static_cast<int>(Take(s, at, 4));
    const auto length = Take(s, at, 4);
    // The inputs must fill the space between header and checksum exactly: 100 input bytes need a
    // file of 38 + 100 + 4 = 142 bytes. The bound on steps also comes before the count is narrowed
    // to an int.
    if (at + length != body || length > kMaxInputBytes || steps > kMaxInputBytes * 255u) {
        why = "its inputs don't fit the file";
        return false;
    }
    // Matches 2 modes, 3 vehicles and 20 levels, counted from 0. Those come from single bytes and
    // can't be negative, but a stored time of 0x80000000 or more turns negative as an int and is
    // refused here.
    if (g.type > 1 || g.vehicle > 2 || g.level > 19 || g.finishStep < -1 || g.finishStep > static_cast<int>(steps) ||
        g.timeMs < 0) {
        why = "its level or finish is out of range";
        return false;
    }
    std::vector<std::uint8_t> bytes(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(body));
    std::string bad;
    if (!g.inputs.Assign(std::move(bytes), static_cast<int>(steps), bad)) {
        why = "its inputs don't read back (" + bad + ")";
        return false;
    }
    *this = std::move(g);
    return true;
}

// A failed write is logged and returned as false, so the caller can go on without a ghost.
bool GhostFile::Save(const std::string& path) const {
    if (const std::string error = engine::ReplaceFile(path, Encode()); !error.empty()) {
        engine::Log::Warning("Ghost " + path + ": cannot be written (" + error + "); the run is not kept as a ghost");
        return false;
    }
    return true;
}

bool GhostFile::Load(const std::string& path) {
    std::error_code ec;
    // No file is the ordinary case of a level without a ghost and gives no warning. symlink_status
    // looks at the link itself, so a link whose target is gone still counts as present and goes on
    // to the read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    // Bounded by the save folder's limit first; a ghost's own, smaller bound follows.
    const engine::FileBytes file = engine::ReadFile(path, engine::FileLimits::kSaveData, engine::Links::Refuse);
    std::string why;
    if (!file) why = file.error;
    else if (Decode(file.bytes, why)) return true;
    engine::Log::Warning("Ghost " + path + ": " + why + "; ignored");
    return false;
}

// For type 0, zone 2, level 5 this is ghost-type0-zone2-level5.bin in the store's folder. The
// result is empty when the store has no path or isn't persistent, so callers must test for that.
std::string GhostFile::PathFor(int t, int z, int l) {
    const std::string prefs = engine::PlayerPrefs::path();
    if (prefs.empty() || !engine::PlayerPrefs::isPersistent()) return "";
    const std::filesystem::path dir = std::filesystem::path(prefs).parent_path();
    return (dir / ("ghost-type" + std::to_string(t) + "-zone" + std::to_string(z) + "-level" + std::to_string(l) + ".bin"))
        .string();
}

// Ghosts are on unless the store holds a proper 0: a missing entry, one of another kind or a
// number such as 5 all count as yes. A bad entry is left in the store and reported once per
// process, however often this is asked.
bool GhostFile::Wanted() {
    static bool reported = false;
    if (!PrefKeys::ghosts.Has()) return true;
    engine::PrefKind held;
    std::string why;
    if (PrefKeys::ghosts.HeldAsOtherKind(held)) why = "is a " + std::string(engine::PrefKindName(held)) + ", not an int";
    else if (const int v = PrefKeys::ghosts.Get(); v != 0 && v != 1) why = "holds " + std::to_string(v) + ", not 0 or 1";
    else return v == 1;
    if (!reported) {
        reported = true;
        engine::Log::Warning("The stored \"option/ghosts\" " + why + "; ignored, ghosts are shown");
    }
    return true;
}

void GhostFile::SetWanted(bool on) { PrefKeys::ghosts.Set(on ? 1 : 0); }

// Condenses the course file's bytes into one number, so an edited course can be told from the one
// a ghost was recorded on. An unreadable file gives 0.
std::uint64_t GhostFile::CourseVersion(const std::string& coursePath) {
    static std::map<std::string, std::uint64_t> known;
    if (auto it = known.find(coursePath); it != known.end()) return it->second;
    const engine::FileBytes file = engine::Assets::Read(coursePath, engine::FileLimits::kData);
    std::uint64_t h = 0;
    if (file) {
        h = 1469598103934665603ull;
        for (unsigned char c : file.bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    // Kept for the life of the process, the 0 of a failed read included, so a course file changed
    // meanwhile is not noticed until the next start.
    known[coursePath] = h;
    return h;
}

}  // namespace courier
