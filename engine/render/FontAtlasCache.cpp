// The cached font atlas: a small header, then the atlas, all little-endian.
#include "engine/render/FontAtlasCache.h"

#include "engine/io/FileLimits.h"
#include "engine/io/FileRead.h"
#include "engine/io/FileWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace engine {

namespace {

// Turns a font atlas (glyph entries, metrics and texel levels) into one string of bytes and back,
// and keeps it in a file. Encode writes the payload first, then puts a header with its length and
// checksum in front. Decode checks that header, then reads the fields in the same order, so the
// two must change together and kVersion with them. Key ties a file to the inputs it was made from;
// the same key goes to Store and Load, and a mismatch is reported as stale, not as damage.
constexpr char kMagic[8] = {'C', 'D', 'F', 'A', 'T', 'L', 'A', 'S'};
constexpr std::uint32_t kVersion = 2;  // 2: atlases as tall as their glyphs, not a power of two
// 36 bytes, the sum of what Encode puts in front of the payload.
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 8 + 8;  // magic, version, key, length, checksum
constexpr int kMaxSide = 4096;                              // texels
// Decode sizes its vectors from counts in the file, so this cap stops a bad count from asking for
// gigabytes.
constexpr std::uint32_t kMaxGlyphs = 65536;

// Passing an earlier result as h continues that hash, as if both inputs were joined into one.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const char c : bytes) {
        // Where char is signed, a byte of 0x80 or more would otherwise be sign-extended and change
        // the upper bits too.
        h ^= static_cast<std::uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Shifts fix the byte order whatever the host's is: U32(0x01020304) appends 04 03 02 01.
class Writer {
public:
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Entry(const FontAtlasData::Entry& e) {
        U32(static_cast<std::uint32_t>(e.cp));
        F32(e.uvMin.x), F32(e.uvMin.y), F32(e.uvMax.x), F32(e.uvMax.y);
    }
    std::string out;
};

// Reads what Writer wrote, in the same order. A read returns false when too few bytes are left,
// and the caller must then stop, since part of a value may already be consumed. It only views the
// bytes, which must outlive it.
class Reader {
public:
    explicit Reader(std::string_view b) : bytes(b) {}
    bool U32(std::uint32_t& v) {
        // at never passes the end, so this subtraction cannot wrap around.
        if (bytes.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
        at += 4;
        return true;
    }
    bool U64(std::uint64_t& v) {
        std::uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi)) return false;
        v = lo | (static_cast<std::uint64_t>(hi) << 32);
        return true;
    }
    // A finite float: NaN or infinity in a size or coordinate is damage.
    bool F32(float& f) {
        std::uint32_t v = 0;
        if (!U32(v)) return false;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f);
    }
    bool Entry(FontAtlasData::Entry& e) {
        std::uint32_t cp = 0;
        if (!U32(cp) || !F32(e.uvMin.x) || !F32(e.uvMin.y) || !F32(e.uvMax.x) || !F32(e.uvMax.y)) return false;
        e.cp = static_cast<char32_t>(cp);
        for (float uv : {e.uvMin.x, e.uvMin.y, e.uvMax.x, e.uvMax.y})
            if (uv < 0.0f || uv > 1.0f) return false;
        return true;
    }
    bool Bytes(std::size_t n, std::vector<std::uint8_t>& out) {
        // Tested before the copy, so a short file fails without allocating the level.
        if (bytes.size() - at < n) return false;
        out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return true;
    }
    bool done() const { return at == bytes.size(); }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

// Texels of each level of a w x h chain down to 1x1.
std::vector<std::size_t> ChainSizes(int w, int h) {
    std::vector<std::size_t> sizes;
    // The shorter side stays at 1 while the other goes on halving: 8x2 gives 16, 4, 2 and 1
    // texels, four levels.
    for (;;) {
        sizes.push_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (w == 1 && h == 1) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return sizes;
}

}  // namespace

// Every input that goes in here makes older files stale when it changes, including the order of
// the code points.
std::uint64_t FontAtlasCache::Key(std::string_view fontBytes, int pixelSize, int atlasWidth,
                                  const std::vector<char32_t>& codePoints) {
    Writer w;
    w.U32(kVersion);
    w.U32(static_cast<std::uint32_t>(pixelSize));
    w.U32(static_cast<std::uint32_t>(atlasWidth));
    for (char32_t c : codePoints) w.U32(static_cast<std::uint32_t>(c));
    w.U64(fontBytes.size());
    return Fnv1a(fontBytes, Fnv1a(w.out));
}

// Only the number of levels is written, not their sizes: Decode works those out from width and
// height at one byte per texel. Entries must be sorted by code point, or Decode refuses the
// result.
std::string FontAtlasCache::Encode(const FontAtlasData& a, std::uint64_t key) {
    Writer p;
    p.U32(static_cast<std::uint32_t>(a.width));
    p.U32(static_cast<std::uint32_t>(a.height));
    p.F32(a.ascent), p.F32(a.descent), p.F32(a.lineSkip);
    p.U32(static_cast<std::uint32_t>(a.entries.size()));
    for (const auto& e : a.entries) p.Entry(e);
    p.Entry(a.fallback);
    p.U32(static_cast<std::uint32_t>(a.metrics.size()));
    for (const auto& [cp, m] : a.metrics) {
        p.U32(static_cast<std::uint32_t>(cp));
        p.F32(m.advance), p.F32(m.minX), p.F32(m.maxX), p.F32(m.minY), p.F32(m.maxY);
    }
    p.U32(static_cast<std::uint32_t>(a.levels.size()));
    for (const auto& level : a.levels) p.out.append(reinterpret_cast<const char*>(level.data()), level.size());

    Writer h;
    h.out.assign(kMagic, sizeof kMagic);
    h.U32(kVersion);
    h.U64(key);
    h.U64(p.out.size());
    h.U64(Fnv1a(p.out));
    return h.out + p.out;
}

// out is written only on success. stale is set for another format version or another key; other
// failures leave it false and explain themselves in why.
bool FontAtlasCache::Decode(std::string_view bytes, std::uint64_t key, FontAtlasData& out, std::string& why,
                            bool& stale) {
    stale = false;
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a cached font atlas";
        return false;
    }
    Reader h(bytes.substr(sizeof kMagic, kHeaderBytes - sizeof kMagic));
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0, length = 0, checksum = 0;
    // The size test above guarantees these 28 bytes, so the results need no check.
    h.U32(version), h.U64(fileKey), h.U64(length), h.U64(checksum);
    // Tested before length and checksum, because another format may place those fields
    // differently.
    if (version != kVersion) {
        why = "written by another version of the game (format " + std::to_string(version) + ")";
        stale = true;
        return false;
    }
    const std::string_view payload = bytes.substr(kHeaderBytes);
    if (length != payload.size()) {
        why = "cut short or padded (" + std::to_string(payload.size()) + " bytes of " + std::to_string(length) + ")";
        return false;
    }
    if (Fnv1a(payload) != checksum) {
        why = "its checksum does not match";
        return false;
    }
    if (fileKey != key) {
        why = "made from another font file or size";
        stale = true;
        return false;
    }
    // Sound bytes from this game: every size is still checked before it is trusted.
    FontAtlasData a;
    Reader r(payload);
    std::uint32_t w = 0, hgt = 0, n = 0;
    // Shared by every bare return below and cleared on success.
    why = "its contents are out of range";
    if (!r.U32(w) || !r.U32(hgt) || w < 1 || hgt < 1 || w > kMaxSide || hgt > kMaxSide) return false;
    a.width = static_cast<int>(w);
    a.height = static_cast<int>(hgt);
    if (!r.F32(a.ascent) || !r.F32(a.descent) || !r.F32(a.lineSkip)) return false;
    if (!r.U32(n) || n > kMaxGlyphs) return false;
    a.entries.resize(n);
    for (auto& e : a.entries)
        if (!r.Entry(e)) return false;
    // Equal neighbours pass; only a step down is refused.
    if (!std::is_sorted(a.entries.begin(), a.entries.end(), [](const auto& x, const auto& y) { return x.cp < y.cp; }))
        return false;
    if (!r.Entry(a.fallback)) return false;
    if (!r.U32(n) || n > kMaxGlyphs) return false;
    a.metrics.resize(n);
    for (auto& [cp, m] : a.metrics) {
        std::uint32_t c = 0;
        if (!r.U32(c) || !r.F32(m.advance) || !r.F32(m.minX) || !r.F32(m.maxX) || !r.F32(m.minY) || !r.F32(m.maxY))
            return false;
        cp = static_cast<char32_t>(c);
    }
    const std::vector<std::size_t> sizes = ChainSizes(a.width, a.height);
    // The count must cover the full chain down to 1x1, so an 8x2 atlas needs exactly 4 levels.
    if (!r.U32(n) || n != sizes.size()) return false;
    a.levels.resize(n);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (!r.Bytes(sizes[i], a.levels[i])) return false;
    // Bytes left over mean the contents do not match their own counts.
    if (!r.done()) return false;
    why.clear();
    out = std::move(a);
    return true;
}

std::string FontAtlasCache::PathFor(const std::string& folder, const std::string& fontPath) {
    // With no slash, npos + 1 wraps to 0 and the whole name is kept. "fonts/A.ttf" becomes
    // "font-A.atlas" in the folder; fonts with the same stem share that path, and the key tells
    // them apart.
    std::string stem = fontPath.substr(fontPath.find_last_of('/') + 1);
    if (const auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    return folder + "/font-" + stem + ".atlas";
}

// missing separates a file that is not there from one that could not be read or decoded.
bool FontAtlasCache::Load(const std::string& path, std::uint64_t key, FontAtlasData& out, std::string& why,
                          bool& missing, bool& stale) {
    stale = false;
    const FileBytes file = ReadFile(path, FileLimits::kFontAtlasCache, Links::Refuse);
    missing = file.missing;
    if (!file) {
        why = file.reason;
        return false;
    }
    return Decode(file.bytes, key, out, why, stale);
}

// The whole file is built in memory before the old one is touched; the result of ReplaceFile is
// passed on as it is.
std::string FontAtlasCache::Store(const std::string& path, const FontAtlasData& atlas, std::uint64_t key) {
    return ReplaceFile(path, Encode(atlas, key));
}

}  // namespace engine
