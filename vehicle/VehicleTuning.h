// A vehicle's tuning as data: body, wheels, controller and looks, read from assets/vehicles.json.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "vehicle/VehicleSettings.h"

#include <string>
#include <vector>

namespace engine {
class DataReader;
}

namespace courier {

class Wheel;
class Car;

// Every default below is the courier van's, so missing data still gives a drivable vehicle. The
// wheel's and the car controller's fields are their components' settings (vehicle/VehicleSettings.h).
struct WheelTuning : WheelSettings {
    float wheelWidth = 0.32f;  // world units; looks only
};

using CarTuning = CarSettings;

// One box of the body's collider, vehicle-local.
struct BodyBox {
    engine::Vector3 center{0};
    engine::Vector3 size{1};
};

struct BodyTuning {
    float mass = 20.0f;           // engine mass units
    float drag = 0.02f;
    float angularDrag = 0.5f;
    engine::Vector3 centerOfMass{0.0f, -0.45f, 0.15f};
    std::vector<BodyBox> colliders{{{0.0f, 1.05f, -0.45f}, {1.9f, 1.9f, 3.5f}},
                                   {{0.0f, 0.75f, 1.75f}, {1.9f, 1.3f, 1.3f}}};
};

// Where the four mounts sit, vehicle-local (front-left, front-right, back-left, back-right).
struct MountTuning {
    engine::Vector3 frontLeft{-0.85f, 0.0f, 1.6f};
    engine::Vector3 frontRight{0.85f, 0.0f, 1.6f};
    engine::Vector3 backLeft{-0.85f, 0.0f, -1.5f};
    engine::Vector3 backRight{0.85f, 0.0f, -1.5f};
};

// One piece of the model, vehicle-local: a box, turned by Euler angles (degrees), its edges
// bevelled by `bevel` world units, painted with a named colour of the look or a colour of its own.
struct ModelPart {
    engine::Vector3 center{0};
    engine::Vector3 size{1};
    engine::Vector3 rotation{0};
    float bevel = 0.0f;
    std::string paint;  // a colour name of LookTuning ("body", "cab", ...); empty: `colour`
    engine::Color colour{1, 1, 1, 1};
};

// The model's colours and pieces. Without pieces the body is drawn over the collider boxes.
struct LookTuning {
    engine::Color body{0.95f, 0.95f, 0.93f, 1.0f};
    engine::Color cab{0.95f, 0.95f, 0.93f, 1.0f};
    engine::Color stripe{0.90f, 0.35f, 0.10f, 1.0f};
    engine::Color glass{0.15f, 0.20f, 0.28f, 1.0f};
    engine::Color trim{0.16f, 0.16f, 0.17f, 1.0f};  // bumpers, arches, grille
    engine::Color lamp{1.0f, 0.95f, 0.75f, 1.0f};
    engine::Color tail{0.85f, 0.10f, 0.08f, 1.0f};
    engine::Color tyre{0.08f, 0.08f, 0.09f, 1.0f};
    engine::Color hub{0.70f, 0.72f, 0.75f, 1.0f};
    bool twinRear = false;  // two tyres side by side on each rear mount
    std::vector<ModelPart> parts;

    // The named colour, or null for a name the look does not have.
    const engine::Color* Paint(const std::string& name) const;
    // What a part is painted with.
    engine::Color ColourOf(const ModelPart& part) const;
};

// The engine's sound: a synthesised clip by name and its volume.
struct SoundTuning {
    std::string engine = "enginevan";
    float volume = 0.8f;
};

// Where the chase camera rides: behind and above the vehicle's origin, world units.
struct CameraTuning {
    float distance = 9.0f;
    float height = 4.0f;
};

struct VehicleTuning {
    int index = 0;  // the vehicle index 0..2: its object is "Player" + index
    std::string name = "Courier van";
    BodyTuning body;
    MountTuning mounts;
    WheelTuning wheel;
    CarTuning car;
    LookTuning look;
    SoundTuning sound;
    CameraTuning camera;
};

// Gives the components their settings (and the car its body's centre of mass); run-time state is left alone.
void ApplyTuning(const WheelTuning& t, Wheel& w);
void ApplyTuning(const CarTuning& t, const BodyTuning& body, Car& c);

// The vehicles of a data file. Reading never fails: a bad value is logged in one line naming file
// and field, and its default stands in; a file that can't be trusted as a whole is refused in one
// line, and the built-in van stands in. Vehicle 0 is always there: the van stands in for it.
class VehicleCatalog {
public:
    static VehicleCatalog Load(const std::string& path);
    // The game's catalog, assets/vehicles.json, read once per process: every screen shares it,
    // so each of its problems is logged once.
    static const VehicleCatalog& Game();
    // From JSON text; `source` names it in log lines.
    static VehicleCatalog Parse(const std::string& text, const std::string& source);
    // The default catalog: the van alone, as vehicle 0.
    VehicleCatalog();

    const std::vector<VehicleTuning>& vehicles() const { return vehicles_; }
    // The vehicle with this index; vehicle 0 (with a log line) when there is none.
    const VehicleTuning& Get(int index) const;

private:
    static VehicleCatalog Read(const engine::DataReader& r);

    std::vector<VehicleTuning> vehicles_;
    std::string source_ = "the built-in vehicles";  // the file, for log lines
};

}  // namespace courier
