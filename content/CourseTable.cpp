// Reading the slot table; every problem is one log line and the default course in its place.
#include "content/CourseTable.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#include <nlohmann/json.hpp>


namespace courier {

using nlohmann::json;

namespace {
// A bare file name in the courses folder: no folders, nothing outside it.
bool PlainName(const std::string& s) {
    // The name is joined to the courses folder's path, so a separator or a bare dot name would
    // lead out of it. Dots inside a name are fine: "a..b.json" passes and "a/b.json" doesn't.
    return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s != "." && s != "..";
}
}  // namespace

// Deals only with a file that can't be read; the content is judged by Parse, with `path` as the
// name in its warnings.
CourseTable CourseTable::Load(const std::string& path) {
    const engine::FileBytes file = engine::Assets::Read(path, engine::FileLimits::kData);
    if (!file) {
        CourseTable t;
        engine::Log::Warning("Courses: " + file.error + "; every level drives " + t.default_);
        for (auto& v : t.files_) v.fill(t.default_);
        return t;
    }
    return Parse(file.bytes, path);
}

CourseTable CourseTable::Parse(const std::string& text, const std::string& source) {
    CourseTable t;
    // Filled before anything can return early, so a refused text still gives a table with a file
    // in each slot.
    for (auto& v : t.files_) v.fill(t.default_);
    // Checked by the data reader first: bounded depth, and a number beyond range named by field.
    if (const engine::DataReader r = engine::DataReader::Parse(text, source); !r.ok()) {
        engine::Log::Warning("Courses: " + r.refusal() + "; every level drives " + t.default_);
        return t;
    }
    // With exceptions off, the library returns a discarded value instead of throwing. On a
    // document that isn't an object find gives end(), so such a file ends at the vehicles warning
    // below.
    const json doc = json::parse(text, nullptr, false);
    if (auto d = doc.find("default"); d != doc.end()) {
        if (d->is_string() && PlainName(d->get<std::string>())) t.default_ = d->get<std::string>();
        else engine::Log::Warning("Courses: " + source + ".default is not a file name; using " + t.default_);
    }
    // Filled again because the default may just have changed. This must come before the slots are
    // read, or it would wipe them.
    for (auto& v : t.files_) v.fill(t.default_);
    const auto vehicles = doc.find("vehicles");
    if (vehicles == doc.end() || !vehicles->is_array()) {
        engine::Log::Warning("Courses: " + source + ".vehicles is not a list; every level drives " + t.default_);
        return t;
    }
    // The loops follow the table's own size, not the file's: extra entries are ignored and missing
    // ones warned about. A list of two vehicles gives one warning for the third, whose 20 levels
    // keep the default.
    for (int v = 0; v < kVehicles; ++v) {
        const std::string where = source + ".vehicles[" + std::to_string(v) + "]";
        if (static_cast<std::size_t>(v) >= vehicles->size()) {
            engine::Log::Warning("Courses: " + where + " is missing; its levels drive " + t.default_);
            continue;
        }
        const json& entry = (*vehicles)[static_cast<std::size_t>(v)];
        // For an entry that isn't an object the iterator is only a placeholder; the next test
        // rejects the entry before using it.
        const auto levels = entry.is_object() ? entry.find("levels") : entry.end();
        if (!entry.is_object() || levels == entry.end() || !levels->is_array()) {
            engine::Log::Warning("Courses: " + where + ".levels is not a list; its levels drive " + t.default_);
            continue;
        }
        for (int l = 0; l < kLevels; ++l) {
            const std::string field = where + ".levels[" + std::to_string(l) + "]";
            if (static_cast<std::size_t>(l) >= levels->size()) {
                engine::Log::Warning("Courses: " + field + " is missing; the level drives " + t.default_);
                continue;
            }
            const json& f = (*levels)[static_cast<std::size_t>(l)];
            if (f.is_string() && PlainName(f.get<std::string>()))
                t.files_[static_cast<std::size_t>(v)][static_cast<std::size_t>(l)] = f.get<std::string>();
            else
                engine::Log::Warning("Courses: " + field + " is not a file name; the level drives " + t.default_);
        }
    }
    return t;
}

const std::string& CourseTable::CourseFile(int vehicle, int level) const {
    // Both numbers count from 0. The returned reference points into the table, so it is good only
    // while the table lives and isn't changed.
    if (vehicle < 0 || vehicle >= kVehicles || level < 0 || level >= kLevels) return default_;
    return files_[static_cast<std::size_t>(vehicle)][static_cast<std::size_t>(level)];
}

}  // namespace courier
