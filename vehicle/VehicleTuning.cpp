// Reads vehicle tuning from JSON (one log line per bad value, defaults kept) and applies it to components.
#include "vehicle/VehicleTuning.h"

#include "engine/render/AssetPath.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <algorithm>

namespace courier {

using engine::DataRange;
using engine::DataReader;

namespace {

// What a real vehicle has, in one place. A value outside its range is named in the log and its
// default stands in; a file that can't be trusted as a whole is refused and the van stands in.
constexpr engine::DataFormat kFormat{
    .maxBytes = 1u << 20, .maxDepth = 8, .missingIsProblem = true, .notANumber = "is not a number"};
// Caps the entries read from the list, not the vehicles kept: indexes run from 0 to 2 and may not
// repeat, so at most three vehicles come out of Read.
constexpr std::size_t kMaxVehicles = 16;
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxBoxes = 16;
constexpr DataRange kMass{0.1f, 10000.0f};        // engine mass units
constexpr DataRange kDrag{0.0f, 100.0f};
constexpr DataRange kLocal{-20.0f, 20.0f};        // vehicle-local points, each axis, world units
constexpr DataRange kBoxSize{0.01f, 50.0f};
// Above zero so that the wheel's ray length, suspensionRange + wheelRadius, can still be divided
// by when the suspension range is 0, and so that the circumference taken from it in Wheel::Awake
// stays positive.
constexpr DataRange kWheelRadius{0.05f, 5.0f};
constexpr DataRange kWheelWidth{0.01f, 5.0f};
constexpr DataRange kSuspensionRange{0.0f, 5.0f};
constexpr DataRange kForce{0.0f, 1e6f};
constexpr DataRange kDamp{0.0f, 1e5f};
constexpr DataRange kFactor{0.0f, 1.0f};          // the weights and the compression factor
constexpr DataRange kFriction{0.0f, 1e4f};
constexpr DataRange kSlipVelocity{0.01f, 1000.0f};  // divisors: positive
// The wheel step divides by these as well. It counts a ratio with a zero divisor as 0, which would
// silently drop the force term from the slip.
constexpr DataRange kSlipForce{0.01f, 1e6f};
constexpr DataRange kSmoothing{-100.0f, 100.0f};  // seconds; 0 or less switches smoothing off
constexpr DataRange kSteeringAngle{-90.0f, 90.0f};
constexpr DataRange kSpeed{0.1f, 1000.0f};        // world units per second, positive
constexpr DataRange kReverseSpeed{0.0f, 1000.0f};
constexpr DataRange kMotorMass{0.01f, 1e4f};
constexpr DataRange kMotor{0.0f, 1e5f};           // motor drag, acceleration and torques
constexpr DataRange kInputStep{0.0f, 100.0f};
constexpr DataRange kAngle{-360.0f, 360.0f};      // a model part's turn, degrees
constexpr DataRange kBevel{0.0f, 1.0f};           // world units
constexpr DataRange kVolume{0.0f, 1.0f};
constexpr DataRange kCameraDistance{1.0f, 100.0f};  // world units
constexpr DataRange kCameraHeight{0.0f, 100.0f};
constexpr std::size_t kMaxParts = 256;
constexpr std::size_t kMaxSoundName = 32;

// The single values stand or fall one by one, but the colliders are taken as a whole: either the
// file's complete list replaces the default boxes, or the defaults stay.
void ReadBody(const DataReader& j, BodyTuning& b) {
    j.Float("mass", b.mass, kMass);
    j.Float("drag", b.drag, kDrag);
    j.Float("angularDrag", b.angularDrag, kDrag);
    j.Vec3("centerOfMass", b.centerOfMass, kLocal);
    const DataReader list = j.Field("colliders");
    if (!list.present()) {
        list.Note(" is missing; using the default boxes");
        return;
    }
    // Gathered apart from b.colliders, so a list that turns out bad halfway leaves the default
    // boxes untouched.
    std::vector<BodyBox> boxes;
    bool ok = list.isArray() && list.size() >= 1 && list.size() <= kMaxBoxes;
    // The first bad box ends the loop. An empty list, or one of 17 boxes, has already cleared ok
    // and never enters it.
    for (std::size_t i = 0; ok && i < list.size(); ++i) {
        // Quiet, because the single note below speaks for the whole list.
        const DataReader box = list.At(i).Quiet();
        BodyBox bb;
        ok = box.isObject() && box.Vec3("center", bb.center, kLocal) && box.Vec3("size", bb.size, kBoxSize);
        boxes.push_back(bb);
    }
    if (!ok) {
        list.Note(" must be a list of 1 to " + std::to_string(kMaxBoxes) +
                  " boxes with a centre and a positive size; using the default boxes");
        return;
    }
    b.colliders = std::move(boxes);
}

// Each mount is read on its own: a bad frontLeft keeps the van's position while the other three
// still come from the file.
void ReadMounts(const DataReader& j, MountTuning& m) {
    j.Vec3("frontLeft", m.frontLeft, kLocal);
    j.Vec3("frontRight", m.frontRight, kLocal);
    j.Vec3("backLeft", m.backLeft, kLocal);
    j.Vec3("backRight", m.backRight, kLocal);
}

// Fills the settings that ApplyTuning later copies to the component in one go. A field added to
// WheelSettings needs its own line here, or the data file cannot set it.
void ReadWheel(const DataReader& j, WheelTuning& w) {
    j.Float("wheelRadius", w.wheelRadius, kWheelRadius);
    // Belongs to WheelTuning rather than WheelSettings, so ApplyTuning does not pass it on to the
    // Wheel.
    j.Float("wheelWidth", w.wheelWidth, kWheelWidth);
    j.Float("suspensionRange", w.suspensionRange, kSuspensionRange);
    j.Float("suspensionForce", w.suspensionForce, kForce);
    j.Float("suspensionDamp", w.suspensionDamp, kDamp);
    j.Float("compressionFrictionFactor", w.compressionFrictionFactor, kFactor);
    j.Float("sidewaysFriction", w.sidewaysFriction, kFriction);
    j.Float("sidewaysDamp", w.sidewaysDamp, kDamp);
    j.Float("sidewaysSlipVelocity", w.sidewaysSlipVelocity, kSlipVelocity);
    j.Float("sidewaysSlipForce", w.sidewaysSlipForce, kSlipForce);
    j.Float("sidewaysSlipFriction", w.sidewaysSlipFriction, kFriction);
    j.Float("sidewaysStiffnessFactor", w.sidewaysStiffnessFactor, kFactor);
    j.Float("forwardFriction", w.forwardFriction, kFriction);
    j.Float("forwardSlipVelocity", w.forwardSlipVelocity, kSlipVelocity);
    j.Float("forwardSlipForce", w.forwardSlipForce, kSlipForce);
    j.Float("forwardSlipFriction", w.forwardSlipFriction, kFriction);
    j.Float("forwardStiffnessFactor", w.forwardStiffnessFactor, kFactor);
    j.Float("frictionSmoothing", w.frictionSmoothing, kSmoothing);
}

void ReadCar(const DataReader& j, CarTuning& c) {
    j.Bool("frontWheelSteering", c.frontWheelSteering);
    j.Bool("rearWheelSteering", c.rearWheelSteering);
    j.Bool("frontWheelDrive", c.frontWheelDrive);
    j.Bool("rearWheelDrive", c.rearWheelDrive);
    j.Float("minSteeringAngle", c.minSteeringAngle, kSteeringAngle);
    j.Float("maxSteeringAngle", c.maxSteeringAngle, kSteeringAngle);
    j.Float("highSpeed", c.highSpeed, kSpeed);
    j.Float("motorMass", c.motorMass, kMotorMass);
    j.Float("motorDrag", c.motorDrag, kMotor);
    j.Float("maxAcceleration", c.maxAcceleration, kMotor);
    j.Float("maxMotorSpeed", c.maxMotorSpeed, kSpeed);
    j.Float("minTorque", c.minTorque, kMotor);
    j.Float("maxTorque", c.maxTorque, kMotor);
    j.Float("maxReverseSpeed", c.maxReverseSpeed, kReverseSpeed);
    j.Float("steeringInputIncr", c.steeringInputIncr, kInputStep);
    j.Float("motorInputIncr", c.motorInputIncr, kInputStep);
}

// A part's colour: a colour name of the look, or three numbers of its own.
bool ReadPaint(const DataReader& c, const LookTuning& look, ModelPart& part) {
    // The name is kept, not the colour it stands for; ColourOf looks it up later. A name the look
    // does not have fails the part. Three numbers leave paint empty, which tells ColourOf to use
    // the part's own colour.
    if (c.isString()) return c.ReadString(part.paint, kMaxName) && look.Paint(part.paint);
    return c.ReadColour(part.colour);
}

// Each bad part is named in one line and left out; the rest of the model stands.
void ReadParts(const DataReader& list, LookTuning& l) {
    ReadEach(list, kMaxParts, l.parts, [&l](const DataReader& entry, ModelPart& part) {
        const DataReader j = entry.Quiet();
        bool ok = j.isObject() && j.Vec3("center", part.center, kLocal) && j.Vec3("size", part.size, kBoxSize) &&
                  ReadPaint(j.Field("colour"), l, part);
        // Optional: most parts are upright boxes with sharp edges.
        if (ok && j.Field("rotation").present()) ok = j.Vec3("rotation", part.rotation, kAngle);
        // Asked for only when present: kFormat counts a missing field as a problem, and a plain
        // part should not be dropped for leaving this out.
        if (ok && j.Field("bevel").present()) ok = j.Float("bevel", part.bevel, kBevel);
        if (!ok)
            entry.Note(" needs a centre, a positive size, a colour (three numbers from 0 to 1, or body, cab, "
                       "stripe, glass, trim, lamp, tail, tyre or hub) and at most a turn and a bevel; left out");
        return ok;
    });
}

void ReadLook(const DataReader& j, LookTuning& l) {
    j.Colour("body", l.body);
    j.Colour("cab", l.cab);
    j.Colour("stripe", l.stripe);
    j.Colour("glass", l.glass);
    j.Colour("trim", l.trim);
    j.Colour("lamp", l.lamp);
    j.Colour("tail", l.tail);
    j.Colour("tyre", l.tyre);
    j.Colour("hub", l.hub);
    j.Bool("twinRear", l.twinRear);
    // Optional: without parts the body is drawn over the collider boxes.
    if (const DataReader parts = j.Field("parts"); parts.present()) ReadParts(parts, l);
}

void ReadCamera(const DataReader& j, CameraTuning& c) {
    j.Float("distance", c.distance, kCameraDistance);
    j.Float("height", c.height, kCameraHeight);
}

void ReadSound(const DataReader& j, SoundTuning& s) {
    j.String("engine", s.engine, kMaxSoundName);
    j.Float("volume", s.volume, kVolume);
}

// Starts from a complete default van and lets each section overwrite what it can, so the result is
// usable even when the entry is an empty object.
VehicleTuning ReadVehicle(const DataReader& j, int position) {
    VehicleTuning v;
    // The place in the list stands in for a missing or bad index: the second entry gets 1, the
    // fourth gets 2. That fourth entry is then skipped by Read if an earlier one already holds
    // index 2.
    v.index = std::min(position, 2);
    j.Int("index", v.index, 0, 2);
    j.String("name", v.name, kMaxName);
    // A section that is absent or not an object is passed over, leaving its defaults whole; the
    // same goes for the six below.
    if (const DataReader o = j.Field("body"); o.ReadObject()) ReadBody(o, v.body);
    if (const DataReader o = j.Field("mounts"); o.ReadObject()) ReadMounts(o, v.mounts);
    if (const DataReader o = j.Field("wheel"); o.ReadObject()) ReadWheel(o, v.wheel);
    if (const DataReader o = j.Field("car"); o.ReadObject()) ReadCar(o, v.car);
    if (const DataReader o = j.Field("look"); o.ReadObject()) ReadLook(o, v.look);
    if (const DataReader o = j.Field("sound"); o.ReadObject()) ReadSound(o, v.sound);
    if (const DataReader o = j.Field("camera"); o.ReadObject()) ReadCamera(o, v.camera);
    return v;
}

}  // namespace

// Matches the exact, case-sensitive name. The pointer leads into this LookTuning, not into the
// local table, so it holds for as long as the look itself does. A new colour needs an entry here,
// a line in ReadLook and a mention in the note of ReadParts.
const engine::Color* LookTuning::Paint(const std::string& name) const {
    const std::pair<const char*, const engine::Color*> named[] = {
        {"body", &body}, {"cab", &cab},   {"stripe", &stripe}, {"glass", &glass}, {"trim", &trim},
        {"lamp", &lamp}, {"tail", &tail}, {"tyre", &tyre},     {"hub", &hub}};
    for (const auto& [n, c] : named)
        if (name == n) return c;
    return nullptr;
}

// An empty or unknown name falls back to the part's own colour, which is white unless set.
engine::Color LookTuning::ColourOf(const ModelPart& part) const {
    const engine::Color* c = part.paint.empty() ? nullptr : Paint(part.paint);
    return c ? *c : part.colour;
}

// Assigns only the WheelSettings base, so speed, slip and smoothed friction carry on. Wheel::Awake
// works out the circumference from wheelRadius, so apply the tuning before it runs; a radius set
// later does not change the tyre's spin rate.
void ApplyTuning(const WheelTuning& t, Wheel& w) { static_cast<WheelSettings&>(w) = t; }

// The centre of mass is the one body value passed on here; mass, drag and colliders are not
// touched.
void ApplyTuning(const CarTuning& t, const BodyTuning& body, Car& c) {
    static_cast<CarSettings&>(c) = t;
    c.centerOfMass = body.centerOfMass;
}

VehicleCatalog::VehicleCatalog() : vehicles_{VehicleTuning{}} {}

VehicleCatalog VehicleCatalog::Load(const std::string& path) { return Read(DataReader::Load(path, kFormat)); }

// The static local is loaded on the first call, and the language makes that happen once even if
// several threads call together.
const VehicleCatalog& VehicleCatalog::Game() {
    static const VehicleCatalog catalog = Load(engine::AssetPath("vehicles.json"));
    return catalog;
}

VehicleCatalog VehicleCatalog::Parse(const std::string& text, const std::string& source) {
    return Read(DataReader::Parse(text, source, kFormat));
}

// Load and Parse both end here, so files and plain text follow the same rules. Refuse does not
// leave the function: reading goes on, and Finish decides below whether the result is kept.
// Whichever way it ends, the catalog holds at least one vehicle, which Get relies on.
VehicleCatalog VehicleCatalog::Read(const DataReader& r) {
    const DataReader list = r.Field("vehicles");
    if (!list.isArray() || list.size() == 0) r.Refuse(r.source() + " has no \"vehicles\" list");
    VehicleCatalog cat;
    cat.vehicles_.clear();
    cat.source_ = r.source();
    if (list.ReadArray(kMaxVehicles)) {
        int i = 0;
        ReadEach(list, kMaxVehicles, cat.vehicles_, [&](const DataReader& v, VehicleTuning& t) {
            // Counted before any entry is skipped, so positions follow the file: after a first
            // entry that is not an object, the second still defaults to index 1.
            const int at = i++;
            if (!v.isObject()) {
                v.Note(" is not an object; skipped");
                return false;
            }
            t = ReadVehicle(v, at);
            // Compares with the vehicles accepted so far, so the first entry with an index wins.
            for (const VehicleTuning& o : cat.vehicles_)
                if (o.index == t.index) {
                    v.Note(" repeats vehicle index " + std::to_string(t.index) + "; skipped");
                    return false;
                }
            return true;
        });
        // Reached when the list had entries but each was skipped, for example a list of bare
        // numbers.
        if (cat.vehicles_.empty()) r.Refuse(r.source() + " holds no usable vehicle");
    }
    if (!r.Finish("using the built-in van")) {
        // A fresh catalog, so nothing read from the refused file survives. The changed source name
        // shows up in the warnings Get logs.
        VehicleCatalog fallback;
        fallback.source_ = r.source() + " (refused)";
        return fallback;
    }
    // The game starts with vehicle 0 and falls back to it: it is always there.
    if (std::none_of(cat.vehicles_.begin(), cat.vehicles_.end(), [](const VehicleTuning& t) { return t.index == 0; })) {
        // A file with only vehicles 1 and 2 yields the van, 1 and 2.
        engine::Log::Warning(r.source() + " has no vehicle 0; the built-in van stands in as vehicle 0");
        cat.vehicles_.insert(cat.vehicles_.begin(), VehicleTuning{});
    }
    return cat;
}

// The reference points into this catalog, so the catalog must outlive it; do not call this on a
// temporary and keep the result.
const VehicleTuning& VehicleCatalog::Get(int index) const {
    const VehicleTuning* zero = &vehicles_.front();
    for (const VehicleTuning& v : vehicles_) {
        if (v.index == index) return v;
        // Remembered in passing, so a failed search needs no second pass. With vehicles 0, 1 and
        // 2, Get(7) logs a warning and returns vehicle 0.
        if (v.index == 0) zero = &v;
    }
    engine::Log::Warning("Vehicle data: " + source_ + " has no vehicle " + std::to_string(index) + "; using \"" +
                         engine::Log::Escape(zero->name) + "\"");
    return *zero;
}

}  // namespace courier
