// Flag names and checked reads for sprite files.
#include "sprite/SpriteJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace courier {

namespace {

// Translates between flag sets or floats and their JSON form, and wraps the engine's reader in
// checks that produce one message per failure. The two name tables drive both directions, NamesOf
// for writing and ReadNames for reading, so a new table row takes effect in both. The checked
// reads first refuse an absent value through Present, then test type and range, and put the
// value's path at the front of the message.
constexpr std::pair<const char*, AnimationFlags> kEventFlags[] = {
    {"EVENT_LOOP", AnimationFlags::EVENT_LOOP},
    {"EVENT_HIDE_AFTER_STOPPED", AnimationFlags::EVENT_HIDE_AFTER_STOPPED},
    {"EVENT_DONT_STOP_WAV", AnimationFlags::EVENT_DONT_STOP_WAV},
    {"EVENT_PING_PONG", AnimationFlags::EVENT_PING_PONG},
    {"EVENT_REWIND", AnimationFlags::EVENT_REWIND},
    {"EVENT_REVERSE", AnimationFlags::EVENT_REVERSE},
};
constexpr std::pair<const char*, FrameFlags> kFrameFlags[] = {
    {"WindingCCW", FrameFlags::WindingCCW},
    {"WindingCW", FrameFlags::WindingCW},
};
constexpr std::size_t kMaxNameLength = 64;

// Names come out in table order, whatever order they were read in: ["EVENT_REVERSE", "EVENT_LOOP"]
// is written back as ["EVENT_LOOP", "EVENT_REVERSE"]. A value with no bits set gives an empty
// list.
template <class F, std::size_t N>
SpriteJson::OrderedJson NamesOf(F flags, const std::pair<const char*, F> (&table)[N]) {
    SpriteJson::OrderedJson list = SpriteJson::OrderedJson::array();
    for (const auto& [name, bit] : table)
        if ((flags & bit) == bit) list.push_back(name);
    return list;
}

std::string FloatText(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

std::string RangeText(engine::DataRange r) { return FloatText(r.min) + " to " + FloatText(r.max); }

template <class F, std::size_t N>
bool ReadNames(const SpriteJson::Reader& v, F& out, const std::pair<const char*, F> (&table)[N], std::string& error) {
    // The list may be empty and holds at most as many entries as the table has names. Repeats
    // within that limit are harmless, since setting a bit twice changes nothing.
    if (!SpriteJson::List(v, N, true, error)) return false;
    F flags{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const SpriteJson::Reader e = v.At(i);
        std::string name;
        if (!e.Quiet().ReadString(name, kMaxNameLength)) {
            error = e.path() + ": not a flag name";
            return false;
        }
        bool known = false;
        for (const auto& [n, bit] : table)
            if (name == n) {
                flags = flags | bit;
                known = true;
            }
        if (!known) {
            error = e.path() + ": unknown flag \"" + name + "\"";
            return false;
        }
    }
    // Assigned only once all names are known, so a failed read leaves the caller's default alone.
    out = flags;
    return true;
}

bool Present(const SpriteJson::Reader& v, std::string& error) {
    if (v.present()) return true;
    error = v.path() + ": missing";
    return false;
}

}  // namespace

SpriteJson::OrderedJson SpriteJson::Float(float v) {
    if (!std::isfinite(v)) return OrderedJson(nullptr);  // never written by the importer; reads refuse it
    char buf[32];
    // Going through the shortest decimal text keeps the file short: 0.1f becomes "0.1" and then
    // the double 0.1, where a direct cast would be written as 0.10000000149011612. One byte is
    // held back for the terminator strtod needs.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v);
    *r.ptr = '\0';
    const double d = std::strtod(buf, nullptr);
    // Whole values are stored as integers, so 480.0f is written as 480. The bound keeps the cast
    // well inside long long.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return OrderedJson(static_cast<long long>(d));
    return OrderedJson(d);
}

SpriteJson::OrderedJson SpriteJson::Names(AnimationFlags flags) { return NamesOf(flags, kEventFlags); }
SpriteJson::OrderedJson SpriteJson::Names(FrameFlags flags) { return NamesOf(flags, kFrameFlags); }

bool SpriteJson::Read(const Reader& v, AnimationFlags& out, std::string& error) {
    return ReadNames(v, out, kEventFlags, error);
}
bool SpriteJson::Read(const Reader& v, FrameFlags& out, std::string& error) {
    return ReadNames(v, out, kFrameFlags, error);
}

bool SpriteJson::Number(const Reader& v, float& out, engine::DataRange range, std::string& error) {
    if (!Present(v, error)) return false;
    if (!v.Quiet().ReadFloat(out, range)) {
        error = v.path() + ": not a number from " + RangeText(range);
        return false;
    }
    return true;
}

bool SpriteJson::Whole(const Reader& v, int& out, int min, int max, std::string& error) {
    if (!Present(v, error)) return false;
    if (!v.Quiet().ReadInt(out, min, max)) {
        error = v.path() + ": not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    return true;
}

bool SpriteJson::Numbers(const Reader& v, float* out, int n, engine::DataRange range, std::string& error) {
    if (!Present(v, error)) return false;
    bool ok = v.isArray() && v.size() == static_cast<std::size_t>(n);
    // The length is checked first, so exactly `n` slots are enough. Reading stops at the first bad
    // entry, and earlier slots may already be overwritten by then.
    for (int i = 0; ok && i < n; ++i) ok = v.At(static_cast<std::size_t>(i)).Quiet().ReadFloat(out[i], range);
    if (!ok) {
        error = v.path() + ": not " + std::to_string(n) + " numbers from " + RangeText(range);
        return false;
    }
    return true;
}

bool SpriteJson::Text(const Reader& v, std::string& out, std::string& error) {
    if (!Present(v, error)) return false;
    // Read into a local string so that a refused text does not disturb a default already held in
    // `out`.
    std::string s;
    if (!v.Quiet().ReadString(s, 256) || s.empty()) {
        error = v.path() + ": not a name of 1 to 256 characters";
        return false;
    }
    out = std::move(s);
    return true;
}

bool SpriteJson::List(const Reader& v, std::size_t maxLength, bool allowEmpty, std::string& error) {
    if (!Present(v, error)) return false;
    if (!v.isArray() || v.size() > maxLength || (!allowEmpty && v.size() == 0)) {
        error = v.path() + ": not a list of " + (allowEmpty ? "0" : "1") + " to " + std::to_string(maxLength) +
                " entries";
        return false;
    }
    return true;
}

}  // namespace courier
