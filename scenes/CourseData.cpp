// Reads course files (JSON) into CourseLayout, logging what is missing or wrong.
#include "scenes/CourseData.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace courier {

using nlohmann::json;

namespace {

// A missing key returns false with nothing logged; a value of the wrong type, not finite, or not
// above zero where `positive` asks for it, is logged first. In both cases `out` keeps what the
// caller put there, so it must already hold the default, which the warning prints.
bool Num(const json& o, const char* key, float& out, const std::string& where, bool positive = false) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    // The type test comes first because get<double>() throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || (positive && it->get<double>() <= 0)) {
        engine::Log::Warning(where + "." + key + (positive ? " must be a positive number" : " is not a finite number") +
                             "; using " + std::to_string(out));
        return false;
    }
    out = static_cast<float>(it->get<double>());
    return true;
}

bool Vec3(const json& o, const char* key, engine::Vector3& out, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    bool ok = it->is_array() && it->size() == 3;
    engine::Vector3 v;
    // `ok` in the loop condition skips anything but a list of three and stops at the first bad
    // element. [1, 2, "x"] fills two parts of `v`, fails on the third and leaves `out` untouched.
    for (std::size_t i = 0; ok && i < 3; ++i) {
        ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
        if (ok) v[static_cast<int>(i)] = static_cast<float>((*it)[i].get<double>());
    }
    if (!ok) {
        engine::Log::Warning(where + "." + key + " is not three finite numbers; using the default");
        return false;
    }
    out = v;
    return true;
}

// `def` is a copy, filled in and returned, so each field falls back by itself: {"offset": 2} read
// over the default vehicle start gives distance 30, offset 2, height 0.
CourseSpot Spot(const json& o, const std::string& where, CourseSpot def) {
    if (!o.is_object()) {
        engine::Log::Warning(where + " is not an object; using the default");
        return def;
    }
    Num(o, "distance", def.distance, where);
    Num(o, "offset", def.offset, where);
    Num(o, "height", def.height, where);
    return def;
}

}  // namespace

CourseLayout LoadCourse(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Course data: cannot read " + path + "; using a plain straight");
        return CourseLayout();
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path doubles as the source name in the warnings; an empty file fails there as JSON.
    return ParseCourse(text.str(), path);
}

CourseLayout ParseCourse(const std::string& text, const std::string& source) {
    CourseLayout c;
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("Course data: " + source + " is not a JSON object; using a plain straight");
        return c;
    }
    const std::string& w = source;
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) c.name = it->get<std::string>();
    Num(doc, "roadHalfWidth", c.roadHalfWidth, w, true);
    Num(doc, "shoulderWidth", c.shoulderWidth, w, true);
    Num(doc, "groundMargin", c.groundMargin, w, true);
    Num(doc, "exitMargin", c.exitMargin, w, true);
    Num(doc, "bankBlend", c.bankBlend, w, true);
    Vec3(doc, "origin", c.origin, w);
    Num(doc, "heading", c.heading, w);

    auto segs = doc.find("segments");
    if (segs == doc.end() || !segs->is_array() || segs->empty()) {
        engine::Log::Warning("Course data: " + source + " has no \"segments\" list; using a plain straight");
        // A fresh layout, not `c`, which may by now hold the name, widths and origin of the
        // refused file.
        return CourseLayout();
    }
    // Collected apart from c.segments, which already holds the default straight: appending there
    // would put 320 units of road before the course's own.
    std::vector<CourseSegment> list;
    for (std::size_t i = 0; i < segs->size(); ++i) {
        const json& s = (*segs)[i];
        // The index counts skipped entries too, so it matches the place in the file.
        const std::string where = source + ": segments[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) {
            engine::Log::Warning(where + " has no \"type\"; skipped");
            continue;
        }
        CourseSegment seg;
        const std::string type = s["type"].get<std::string>();
        if (type == "straight") {
            seg.kind = CourseSegment::Kind::Straight;
            Num(s, "length", seg.length, where, true);
        } else if (type == "curve") {
            seg.kind = CourseSegment::Kind::Curve;
            Num(s, "radius", seg.radius, where, true);
            // Not limited to positive numbers, since a negative angle turns left. An angle of 0 is
            // accepted here, and CourseGeometry then drops the curve as having no length.
            Num(s, "angle", seg.angle, where);
            Num(s, "bank", seg.bank, where);
            // The limit holds for both signs. CourseGeometry raises the road by the tangent of
            // this angle, which grows without bound towards 90.
            if (std::fabs(seg.bank) >= 45.0f) {
                engine::Log::Warning(where + ".bank must stay below 45 degrees; using 0");
                seg.bank = 0.0f;
            }
        } else {
            engine::Log::Warning(where + " has an unknown type \"" + type + "\"; skipped");
            continue;
        }
        Num(s, "rise", seg.rise, where);
        if (auto b = s.find("bumps"); b != s.end()) {
            if (b->is_object()) {
                // Without a spacing the field stays 0 and CourseGeometry adds no bumps, whatever
                // the height.
                Num(*b, "spacing", seg.bumpSpacing, where + ".bumps", true);
                Num(*b, "height", seg.bumpHeight, where + ".bumps");
            } else {
                engine::Log::Warning(where + ".bumps is not an object; no bumps");
            }
        }
        list.push_back(seg);
    }
    if (list.empty()) {
        engine::Log::Warning("Course data: " + source + " has no usable segment; using a plain straight");
        return CourseLayout();
    }
    c.segments = std::move(list);

    if (auto it = doc.find("vehicleStart"); it != doc.end()) c.vehicleStart = Spot(*it, w + ".vehicleStart", c.vehicleStart);
    else engine::Log::Warning(w + ".vehicleStart is missing; starting at distance 30");
    if (auto it = doc.find("finishLine"); it != doc.end()) c.finishLine = Spot(*it, w + ".finishLine", c.finishLine);
    else engine::Log::Warning(w + ".finishLine is missing; using the default place");

    if (auto it = doc.find("goldTyres"); it != doc.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i)
            c.goldTyres.push_back(Spot((*it)[i], w + ".goldTyres[" + std::to_string(i) + "]", CourseSpot{}));
    if (auto it = doc.find("props"); it != doc.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            const std::string where = w + ".props[" + std::to_string(i) + "]";
            CourseProp prop;
            prop.at = Spot(p, where, CourseSpot{});
            if (p.is_object()) {
                Num(p, "speed", prop.speed, where);
                auto k = p.find("kind");
                // A kind that is missing or not a string counts as a windmill without a warning;
                // only an unknown string is logged.
                const std::string kind = (k != p.end() && k->is_string()) ? k->get<std::string>() : "windmill";
                if (kind == "sign") prop.kind = CourseProp::Kind::Sign;
                else if (kind != "windmill") engine::Log::Warning(where + ".kind \"" + kind + "\" is unknown; a windmill");
            }
            c.props.push_back(prop);
        }
    if (auto it = doc.find("sliders"); it != doc.end() && it->is_array())
        for (std::size_t i = 0; i < it->size(); ++i) {
            engine::Vector3 p(0);
            // Vec3 looks its value up by key, so the bare list element is wrapped in an object
            // that has one. A bad entry is dropped, whereas a bad tyre or prop still gets a
            // default place.
            json wrap = {{"at", (*it)[i]}};
            if (Vec3(wrap, "at", p, w + ".sliders[" + std::to_string(i) + "]")) c.sliders.push_back(p);
        }
    return c;
}

}  // namespace courier
