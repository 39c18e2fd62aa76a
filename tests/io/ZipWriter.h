// Writes small zip archives for tests (entries stored uncompressed), with the faults a damaged
// archive may have.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace iotest {

// Builds a zip archive in memory from a list of entries and writes it to disk. ZipBytes appends a
// header, name and data for each entry while collecting the matching directory records in a second
// string, then adds that directory and the end record. Mode and checksum are taken as given, so a
// test can describe a folder, a link or a damaged entry.
struct ZipEntry {
    std::string name;
    std::string data;
    std::uint32_t mode = 0100644;  // the Unix mode kept in the entry: a file, a folder, a link
    bool badChecksum = false;      // the stored checksum does not match the data
};

// The usual zip CRC-32, one bit at a time. Subtracting the low bit from 0 gives a mask of all ones
// or all zeros, so the polynomial is applied only when that bit is set. An empty string gives 0.
inline std::uint32_t Crc32(const std::string& s) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The archive's bytes.
inline std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    std::string out, central;
    auto u16 = [](std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
    };
    // Low half first, as zip stores numbers: 0x04034b50 is written as the bytes 50 4b 03 04, which
    // begin with "PK".
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xffff);
        u16(s, v >> 16);
    };
    for (const ZipEntry& e : entries) {
        // Flipping one bit guarantees a mismatch with the data. The same wrong value goes into
        // both headers, so they still agree with each other.
        const std::uint32_t crc = Crc32(e.data) ^ (e.badChecksum ? 1u : 0u);
        // Taken before the header is appended, since the directory must point at the header's
        // first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto size = static_cast<std::uint32_t>(e.data.size());
        const auto nameLength = static_cast<std::uint32_t>(e.name.size());
        u32(out, 0x04034b50);
        u16(out, 20), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0x21);
        // The size is written twice, as compressed and uncompressed length, which are equal for
        // stored data.
        u32(out, crc), u32(out, size), u32(out, size);
        u16(out, nameLength), u16(out, 0);
        out += e.name + e.data;
        u32(central, 0x02014b50);
        // The 3 in the high byte says the entry was made on Unix, which tells readers to find the
        // file mode in the upper half of the external attributes written below.
        u16(central, (3u << 8) | 20), u16(central, 20), u16(central, 0), u16(central, 0), u16(central, 0),
            u16(central, 0x21);
        u32(central, crc), u32(central, size), u32(central, size);
        u16(central, nameLength), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
        u32(central, e.mode << 16), u32(central, offset);
        central += e.name;
    }
    // The directory's start, read before it is appended and repeated in the end record.
    const auto centralAt = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0), u16(out, 0);
    u16(out, static_cast<std::uint32_t>(entries.size())), u16(out, static_cast<std::uint32_t>(entries.size()));
    u32(out, static_cast<std::uint32_t>(central.size())), u32(out, centralAt);
    // A comment length of zero, so the end record is exactly 22 bytes and closes the archive.
    u16(out, 0);
    return out;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace iotest
