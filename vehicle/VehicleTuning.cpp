// Reads vehicle tuning from JSON (one log line per bad value, defaults kept) and applies it to components.
#include "vehicle/VehicleTuning.h"

#include "engine/core/Log.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace courier {

using nlohmann::json;

namespace {

enum class Range { Any, NonNegative, Positive };

// Reads fields of one JSON object into a struct, logging what is missing or wrong by its path.
class Reader {
public:
    Reader(const json& obj, std::string where) : obj_(obj), where_(std::move(where)) {}

    void Float(const char* key, float& out, Range range = Range::Any) {
        const json* v = Field(key);
        if (!v) return;
        if (!v->is_number()) return Bad(key, "is not a number", out);
        const double d = v->get<double>();
        const bool ok = std::isfinite(d) && (range == Range::Any || (range == Range::NonNegative && d >= 0) ||
                                             (range == Range::Positive && d > 0));
        if (!ok)
            return Bad(key, range == Range::Positive ? "must be a positive number" : "must be a finite number of 0 or more",
                       out);
        out = static_cast<float>(d);
    }

    void Bool(const char* key, bool& out) {
        const json* v = Field(key);
        if (!v) return;
        if (!v->is_boolean()) {
            engine::Log::Warning(where_ + "." + key + " is not true or false; using " + (out ? "true" : "false"));
            return;
        }
        out = v->get<bool>();
    }

    void Vec3(const char* key, engine::Vector3& out) {
        const json* v = Field(key);
        if (!v) return;
        engine::Vector3 r;
        if (!ReadVec(*v, r, 3)) {
            engine::Log::Warning(where_ + "." + key + " is not three finite numbers; using the default");
            return;
        }
        out = r;
    }

    void Colour(const char* key, engine::Color& out) {
        const json* v = Field(key);
        if (!v) return;
        engine::Vector3 r;
        if (!ReadVec(*v, r, 3) || r.x < 0 || r.y < 0 || r.z < 0 || r.x > 1 || r.y > 1 || r.z > 1) {
            engine::Log::Warning(where_ + "." + key + " is not three numbers from 0 to 1; using the default");
            return;
        }
        out = engine::Color(r.x, r.y, r.z, 1.0f);
    }

    void String(const char* key, std::string& out) {
        const json* v = Field(key);
        if (!v) return;
        if (!v->is_string()) {
            engine::Log::Warning(where_ + "." + key + " is not text; using \"" + out + "\"");
            return;
        }
        out = v->get<std::string>();
    }

    // A nested object, or null (logged) when it is missing or not an object.
    const json* Object(const char* key) {
        const json* v = Field(key);
        if (v && !v->is_object()) {
            engine::Log::Warning(where_ + "." + key + " is not an object; using the defaults");
            return nullptr;
        }
        return v;
    }

    const std::string& where() const { return where_; }

    static bool ReadVec(const json& v, engine::Vector3& out, int n) {
        if (!v.is_array() || static_cast<int>(v.size()) != n) return false;
        for (int i = 0; i < n; ++i) {
            if (!v[static_cast<std::size_t>(i)].is_number()) return false;
            const double d = v[static_cast<std::size_t>(i)].get<double>();
            if (!std::isfinite(d)) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }

private:
    const json* Field(const char* key) {
        auto it = obj_.find(key);
        if (it == obj_.end()) {
            engine::Log::Warning(where_ + "." + key + " is missing; using the default");
            return nullptr;
        }
        return &*it;
    }
    void Bad(const char* key, const char* why, float current) {
        std::ostringstream s;
        s << where_ << "." << key << " " << why << "; using " << current;
        engine::Log::Warning(s.str());
    }

    const json& obj_;
    std::string where_;
};

void ReadBody(const json& j, const std::string& where, BodyTuning& b) {
    Reader r(j, where);
    r.Float("mass", b.mass, Range::Positive);
    r.Float("drag", b.drag, Range::NonNegative);
    r.Float("angularDrag", b.angularDrag, Range::NonNegative);
    r.Vec3("centerOfMass", b.centerOfMass);
    auto it = j.find("colliders");
    if (it == j.end()) {
        engine::Log::Warning(where + ".colliders is missing; using the default boxes");
        return;
    }
    std::vector<BodyBox> boxes;
    bool ok = it->is_array() && !it->empty();
    for (std::size_t i = 0; ok && i < it->size(); ++i) {
        const json& box = (*it)[i];
        BodyBox bb;
        ok = box.is_object() && box.contains("center") && box.contains("size") &&
             Reader::ReadVec(box["center"], bb.center, 3) && Reader::ReadVec(box["size"], bb.size, 3) &&
             bb.size.x > 0 && bb.size.y > 0 && bb.size.z > 0;
        boxes.push_back(bb);
    }
    if (!ok) {
        engine::Log::Warning(where + ".colliders must be a list of boxes with a centre and a positive size; using the default boxes");
        return;
    }
    b.colliders = std::move(boxes);
}

void ReadMounts(const json& j, const std::string& where, MountTuning& m) {
    Reader r(j, where);
    r.Vec3("frontLeft", m.frontLeft);
    r.Vec3("frontRight", m.frontRight);
    r.Vec3("backLeft", m.backLeft);
    r.Vec3("backRight", m.backRight);
}

void ReadWheel(const json& j, const std::string& where, WheelTuning& w) {
    Reader r(j, where);
    r.Float("wheelRadius", w.wheelRadius, Range::Positive);
    r.Float("wheelWidth", w.wheelWidth, Range::Positive);
    r.Float("suspensionRange", w.suspensionRange, Range::NonNegative);
    r.Float("suspensionForce", w.suspensionForce, Range::NonNegative);
    r.Float("suspensionDamp", w.suspensionDamp, Range::NonNegative);
    r.Float("compressionFrictionFactor", w.compressionFrictionFactor, Range::NonNegative);
    r.Float("sidewaysFriction", w.sidewaysFriction, Range::NonNegative);
    r.Float("sidewaysDamp", w.sidewaysDamp, Range::NonNegative);
    r.Float("sidewaysSlipVelocity", w.sidewaysSlipVelocity, Range::Positive);
    r.Float("sidewaysSlipForce", w.sidewaysSlipForce, Range::Positive);
    r.Float("sidewaysSlipFriction", w.sidewaysSlipFriction, Range::NonNegative);
    r.Float("sidewaysStiffnessFactor", w.sidewaysStiffnessFactor, Range::NonNegative);
    r.Float("forwardFriction", w.forwardFriction, Range::NonNegative);
    r.Float("forwardSlipVelocity", w.forwardSlipVelocity, Range::Positive);
    r.Float("forwardSlipForce", w.forwardSlipForce, Range::Positive);
    r.Float("forwardSlipFriction", w.forwardSlipFriction, Range::NonNegative);
    r.Float("forwardStiffnessFactor", w.forwardStiffnessFactor, Range::NonNegative);
    r.Float("frictionSmoothing", w.frictionSmoothing);
}

void ReadCar(const json& j, const std::string& where, CarTuning& c) {
    Reader r(j, where);
    r.Bool("frontWheelSteering", c.frontWheelSteering);
    r.Bool("rearWheelSteering", c.rearWheelSteering);
    r.Bool("frontWheelDrive", c.frontWheelDrive);
    r.Bool("rearWheelDrive", c.rearWheelDrive);
    r.Float("minSteeringAngle", c.minSteeringAngle);
    r.Float("maxSteeringAngle", c.maxSteeringAngle);
    r.Float("highSpeed", c.highSpeed, Range::Positive);
    r.Float("motorMass", c.motorMass, Range::Positive);
    r.Float("motorDrag", c.motorDrag, Range::NonNegative);
    r.Float("maxAcceleration", c.maxAcceleration, Range::NonNegative);
    r.Float("maxMotorSpeed", c.maxMotorSpeed, Range::Positive);
    r.Float("minTorque", c.minTorque, Range::NonNegative);
    r.Float("maxTorque", c.maxTorque, Range::NonNegative);
    r.Float("maxReverseSpeed", c.maxReverseSpeed, Range::NonNegative);
    r.Float("steeringInputIncr", c.steeringInputIncr, Range::NonNegative);
    r.Float("motorInputIncr", c.motorInputIncr, Range::NonNegative);
}

void ReadLook(const json& j, const std::string& where, LookTuning& l) {
    Reader r(j, where);
    r.Colour("body", l.body);
    r.Colour("stripe", l.stripe);
    r.Colour("glass", l.glass);
    r.Colour("tyre", l.tyre);
    r.Colour("hub", l.hub);
}

VehicleTuning ReadVehicle(const json& j, const std::string& where, int position) {
    VehicleTuning v;
    v.index = position;
    Reader r(j, where);
    float index = static_cast<float>(position);
    r.Float("index", index, Range::NonNegative);
    if (index != std::floor(index) || index > 2) {
        engine::Log::Warning(where + ".index must be 0, 1 or 2; using " + std::to_string(position));
        index = static_cast<float>(position);
    }
    v.index = static_cast<int>(index);
    r.String("name", v.name);
    if (const json* o = r.Object("body")) ReadBody(*o, where + ".body", v.body);
    if (const json* o = r.Object("mounts")) ReadMounts(*o, where + ".mounts", v.mounts);
    if (const json* o = r.Object("wheel")) ReadWheel(*o, where + ".wheel", v.wheel);
    if (const json* o = r.Object("car")) ReadCar(*o, where + ".car", v.car);
    if (const json* o = r.Object("look")) ReadLook(*o, where + ".look", v.look);
    return v;
}

}  // namespace

void ApplyTuning(const WheelTuning& t, Wheel& w) {
    w.wheelRadius = t.wheelRadius;
    w.suspensionRange = t.suspensionRange;
    w.suspensionForce = t.suspensionForce;
    w.suspensionDamp = t.suspensionDamp;
    w.compressionFrictionFactor = t.compressionFrictionFactor;
    w.sidewaysFriction = t.sidewaysFriction;
    w.sidewaysDamp = t.sidewaysDamp;
    w.sidewaysSlipVelocity = t.sidewaysSlipVelocity;
    w.sidewaysSlipForce = t.sidewaysSlipForce;
    w.sidewaysSlipFriction = t.sidewaysSlipFriction;
    w.sidewaysStiffnessFactor = t.sidewaysStiffnessFactor;
    w.forwardFriction = t.forwardFriction;
    w.forwardSlipVelocity = t.forwardSlipVelocity;
    w.forwardSlipForce = t.forwardSlipForce;
    w.forwardSlipFriction = t.forwardSlipFriction;
    w.forwardStiffnessFactor = t.forwardStiffnessFactor;
    w.frictionSmoothing = t.frictionSmoothing;
}

void ApplyTuning(const CarTuning& t, const BodyTuning& body, Car& c) {
    c.frontWheelSteering = t.frontWheelSteering;
    c.rearWheelSteering = t.rearWheelSteering;
    c.frontWheelDrive = t.frontWheelDrive;
    c.rearWheelDrive = t.rearWheelDrive;
    c.minSteeringAngle = t.minSteeringAngle;
    c.maxSteeringAngle = t.maxSteeringAngle;
    c.highSpeed = t.highSpeed;
    c.motorMass = t.motorMass;
    c.motorDrag = t.motorDrag;
    c.maxAcceleration = t.maxAcceleration;
    c.maxMotorSpeed = t.maxMotorSpeed;
    c.minTorque = t.minTorque;
    c.maxTorque = t.maxTorque;
    c.maxReverseSpeed = t.maxReverseSpeed;
    c.steeringInputIncr = t.steeringInputIncr;
    c.motorInputIncr = t.motorInputIncr;
    c.centerOfMass = body.centerOfMass;
}

VehicleCatalog::VehicleCatalog() : vehicles_{VehicleTuning{}} {}

VehicleCatalog VehicleCatalog::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Vehicle data: cannot read " + path + "; using the built-in van");
        return VehicleCatalog();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

VehicleCatalog VehicleCatalog::Parse(const std::string& text, const std::string& source) {
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        engine::Log::Warning("Vehicle data: " + source + " is not valid JSON; using the built-in van");
        return VehicleCatalog();
    }
    auto list = doc.is_object() ? doc.find("vehicles") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array() || list->empty()) {
        engine::Log::Warning("Vehicle data: " + source + " has no \"vehicles\" list; using the built-in van");
        return VehicleCatalog();
    }
    VehicleCatalog cat;
    cat.vehicles_.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = source + ": vehicles[" + std::to_string(i) + "]";
        const json& v = (*list)[i];
        if (!v.is_object()) {
            engine::Log::Warning(where + " is not an object; skipped");
            continue;
        }
        VehicleTuning t = ReadVehicle(v, where, static_cast<int>(i));
        bool duplicate = false;
        for (const VehicleTuning& o : cat.vehicles_) duplicate = duplicate || o.index == t.index;
        if (duplicate) {
            engine::Log::Warning(where + " repeats vehicle index " + std::to_string(t.index) + "; skipped");
            continue;
        }
        cat.vehicles_.push_back(std::move(t));
    }
    if (cat.vehicles_.empty()) {
        engine::Log::Warning("Vehicle data: " + source + " holds no usable vehicle; using the built-in van");
        cat.vehicles_.push_back(VehicleTuning{});
    }
    return cat;
}

const VehicleTuning& VehicleCatalog::Get(int index) const {
    for (const VehicleTuning& v : vehicles_)
        if (v.index == index) return v;
    engine::Log::Warning("Vehicle data: no vehicle " + std::to_string(index) + "; using \"" + vehicles_.front().name + "\"");
    return vehicles_.front();
}

}  // namespace courier
