// Reading the selection screen's layout; every problem is one log line and the default in its place.
#include "content/ShowroomLayout.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace courier {

using nlohmann::json;

namespace {

// `out` comes in holding the default and is written only by a value that passes, so a missing
// field keeps it silently and a bad one keeps it with a log line.
void Number(const json& doc, const char* field, float& out, float lo, float hi, const std::string& source) {
    const auto it = doc.find(field);
    if (it == doc.end()) return;
    // The type is tested first because get<double> throws on a non-number. The range is checked on
    // the double, before the value is narrowed to float.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
        engine::Log::Warning("Showroom: " + source + "." + field + " must be a number from " + std::to_string(lo) +
                             " to " + std::to_string(hi) + "; using " + std::to_string(out));
        return;
    }
    out = it->get<float>();
}

}  // namespace

ShowroomLayout ShowroomLayout::Load(const std::string& path, std::size_t vehicles) {
    const engine::FileBytes file = engine::Assets::Read(path, engine::FileLimits::kData);
    if (!file) {
        engine::Log::Warning("Showroom: " + file.error + "; using the built-in layout");
        return {};
    }
    // The path goes along as the source name, so that log lines about a field can name the file.
    return Parse(file.bytes, path, vehicles);
}

ShowroomLayout ShowroomLayout::Parse(const std::string& text, const std::string& source, std::size_t vehicles) {
    ShowroomLayout s;
    // Checked by the data reader first: bounded depth, and a number beyond range named by field.
    if (const engine::DataReader r = engine::DataReader::Parse(text, source); !r.ok()) {
        engine::Log::Warning("Showroom: " + r.refusal() + "; using the built-in layout");
        return s;
    }
    // Exceptions are off here. In a root that isn't an object, find reaches end() for each field,
    // so the defaults stand.
    const json doc = json::parse(text, nullptr, false);
    if (const auto it = doc.find("cameraposition"); it != doc.end()) {
        // Gathered apart from `s`, so a list that fails halfway leaves the default places whole.
        std::vector<float> zs;
        bool ok = it->is_array() && !it->empty();
        if (ok && it->size() > vehicles) {
            engine::Log::Warning("Showroom: " + source + ".cameraposition has " + std::to_string(it->size()) +
                                 " places, more than the " + std::to_string(vehicles) +
                                 " vehicles they stand for; using the built-in one");
            ok = false;
        } else {
            // Each a finite float, checked as the double it is read as (1e39 would become infinity).
            for (std::size_t i = 0; ok && i < it->size(); ++i) {
                const json& z = (*it)[i];
                // Strictly increasing as floats: 0, 30, 30 fails at the third entry, and so do two
                // numbers that round to the same float. The && order matters, since the type and
                // size must pass before the value is narrowed.
                ok = z.is_number() && std::fabs(z.get<double>()) <= kMaxZ && (zs.empty() || z.get<float>() > zs.back());
                if (ok) zs.push_back(z.get<float>());
            }
            if (!ok)
                engine::Log::Warning("Showroom: " + source +
                                     ".cameraposition must be a list of increasing numbers, one per vehicle; using the built-in one");
        }
        // A list shorter than `vehicles` is accepted as it is; only a longer one is refused.
        if (ok) s.cameraposition = std::move(zs);
    }
    // Each field is checked on its own, so one bad value doesn't cost the others.
    Number(doc, "cameraHeight", s.cameraHeight, 0.1f, 50.0f, source);
    Number(doc, "cameraPitch", s.cameraPitch, -45.0f, 60.0f, source);
    Number(doc, "fieldOfView", s.fieldOfView, 10.0f, 120.0f, source);
    Number(doc, "vehicleDistance", s.vehicleDistance, 2.0f, 100.0f, source);
    Number(doc, "vehicleHeading", s.vehicleHeading, -360.0f, 360.0f, source);
    Number(doc, "turntableSpeed", s.turntableSpeed, -360.0f, 360.0f, source);
    return s;
}

}  // namespace courier
