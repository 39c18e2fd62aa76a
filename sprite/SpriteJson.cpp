// Flag names and checked JSON reads for sprite files.
#include "sprite/SpriteJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace courier {

namespace {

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

template <class F, std::size_t N>
SpriteJson::OrderedJson NamesOf(F flags, const std::pair<const char*, F> (&table)[N]) {
    SpriteJson::OrderedJson list = SpriteJson::OrderedJson::array();
    for (const auto& [name, bit] : table)
        if ((flags & bit) == bit) list.push_back(name);
    return list;
}

template <class F, std::size_t N>
bool ReadNames(const SpriteJson::Json& v, F& out, const std::pair<const char*, F> (&table)[N], const std::string& field,
               std::string& error) {
    if (!v.is_array()) {
        error = field + ": not a list of flag names";
        return false;
    }
    F flags{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        if (!v[i].is_string()) {
            error = at + ": not a flag name";
            return false;
        }
        bool known = false;
        for (const auto& [name, bit] : table)
            if (v[i].get<std::string>() == name) {
                flags = flags | bit;
                known = true;
            }
        if (!known) {
            error = at + ": unknown flag \"" + v[i].get<std::string>() + "\"";
            return false;
        }
    }
    out = flags;
    return true;
}

const SpriteJson::Json* Field(const SpriteJson::Json& o, const char* key, const std::string& field, std::string& error) {
    if (!o.is_object()) {
        error = field + ": not an object";
        return nullptr;
    }
    auto it = o.find(key);
    if (it == o.end()) {
        error = field + ": missing";
        return nullptr;
    }
    return &*it;
}

bool Finite(const SpriteJson::Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

SpriteJson::OrderedJson SpriteJson::Float(float v) {
    if (!std::isfinite(v)) return OrderedJson(nullptr);  // never written by the importer; reads fail
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr = '\0';
    const double d = std::strtod(buf, nullptr);
    if (d == std::floor(d) && std::fabs(d) < 1e9) return OrderedJson(static_cast<long long>(d));
    return OrderedJson(d);
}

SpriteJson::OrderedJson SpriteJson::Names(AnimationFlags flags) { return NamesOf(flags, kEventFlags); }
SpriteJson::OrderedJson SpriteJson::Names(FrameFlags flags) { return NamesOf(flags, kFrameFlags); }

bool SpriteJson::Read(const Json& v, AnimationFlags& out, const std::string& field, std::string& error) {
    return ReadNames(v, out, kEventFlags, field, error);
}
bool SpriteJson::Read(const Json& v, FrameFlags& out, const std::string& field, std::string& error) {
    return ReadNames(v, out, kFrameFlags, field, error);
}

bool SpriteJson::Number(const Json& o, const char* key, float& out, const std::string& field, std::string& error) {
    const Json* v = Field(o, key, field, error);
    if (!v) return false;
    if (!Finite(*v) || !std::isfinite(static_cast<float>(v->get<double>()))) {
        error = field + ": not a finite number";
        return false;
    }
    out = static_cast<float>(v->get<double>());
    return true;
}

bool SpriteJson::Positive(const Json& o, const char* key, float& out, const std::string& field, std::string& error) {
    float v = 0;
    if (!Number(o, key, v, field, error)) return false;
    if (!(v > 0)) {
        error = field + ": must be above 0";
        return false;
    }
    out = v;
    return true;
}

bool SpriteJson::Whole(const Json& o, const char* key, int& out, const std::string& field, std::string& error) {
    const Json* v = Field(o, key, field, error);
    if (!v) return false;
    if (!Finite(*v) || v->get<double>() != std::floor(v->get<double>()) || std::fabs(v->get<double>()) > 1e9) {
        error = field + ": not a whole number";
        return false;
    }
    out = static_cast<int>(v->get<double>());
    return true;
}

bool SpriteJson::Numbers(const Json& o, const char* key, float* out, int n, const std::string& field,
                         std::string& error) {
    const Json* v = Field(o, key, field, error);
    if (!v) return false;
    bool ok = v->is_array() && v->size() == static_cast<std::size_t>(n);
    for (int i = 0; ok && i < n; ++i) {
        const Json& e = (*v)[static_cast<std::size_t>(i)];
        ok = Finite(e) && std::isfinite(static_cast<float>(e.get<double>()));
    }
    if (!ok) {
        error = field + ": not " + std::to_string(n) + " finite numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>((*v)[static_cast<std::size_t>(i)].get<double>());
    return true;
}

bool SpriteJson::Text(const Json& o, const char* key, std::string& out, const std::string& field, std::string& error) {
    const Json* v = Field(o, key, field, error);
    if (!v) return false;
    if (!v->is_string() || v->get<std::string>().empty()) {
        error = field + ": not a name";
        return false;
    }
    out = v->get<std::string>();
    return true;
}

}  // namespace courier
