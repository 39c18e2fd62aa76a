// The driving screen's object graph. Only the chosen level's course builds its meshes and colliders
// (when the level controller switches it on); every mesh and material is kept across loads.
#include "scenes/GameplayScene.h"

#include "animate/Animate.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/EngineSoundFade.h"
#include "game/PrefKeys.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "content/CourseArt.h"
#include "scenes/CourseSlot.h"
#include "content/CourseTable.h"
#include "engine/core/Log.h"
#include "effects/AutomaticPositioning1.h"
#include "game/GhostFile.h"
#include "game/ProgressStrip.h"
#include "content/DeliveryLoad.h"
#include "scenes/HudBuilder.h"
#include "content/MeshBuilder.h"
#include "scenes/SceneEffects.h"
#include "content/Skies.h"
#include "scenes/SkyLighting.h"
#include "scenes/UiKit.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/Car.h"
#include "vehicle/SmoothFollow.h"
#include "scenes/ChaseCamera.h"
#include "vehicle/VehicleTuning.h"

#include <cmath>
#include <memory>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Read once per run: the slot table and the vehicles.
const CourseTable& Table() {
    static const CourseTable table = CourseTable::Load(engine::AssetPath("courses/levels.json"));
    return table;
}

const VehicleCatalog& Vehicles() {
    const VehicleCatalog& catalog = VehicleCatalog::Game();
    return catalog;
}

std::string CoursePath(const std::string& file) { return engine::AssetPath("courses/" + file); }

// Where levels.json names a level's course.
std::string SlotName(int v, int l) { return "vehicles[" + std::to_string(v) + "].levels[" + std::to_string(l) + "]"; }

GameObject* Load(const char* name, GameObject& vehicle, const VehicleTuning& t, bool kids) {
    GameObject* go = GameObject::Create(name, &vehicle.transform());
    // On the roof of the cargo body.
    float top = 2.0f, z = -0.4f;
    if (!t.body.colliders.empty()) {
        const BodyBox& cargo = t.body.colliders.front();
        top = cargo.center.y + cargo.size.y * 0.5f;
        z = cargo.center.z;
    }
    go->transform().SetLocalPosition(Vector3(0, top, z));
    const Vector3 roof = t.body.colliders.empty() ? Vector3(1.6f, 0, 3.0f) : t.body.colliders.front().size;
    go->AddComponent<engine::MeshFilter>(DeliveryLoadMesh(t.index, kids, roof));
    // The load's parcels are small beside a shadow-map texel at the course's shadow distance: what
    // they cast on one another and on the roof showed as dark smears, not as shadows. They still
    // take the vehicle's and the scenery's shadows.
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial())->castShadows = false;
    go->SetActive(false);
    return go;
}

void Vehicles(gameplay& level, const CourseGeometry& course) {
    const CourseSpot& start = course.layout().vehicleStart;
    const float heading = course.At(start.distance).heading;
    for (int v = 0; v < CourseTable::kVehicles; ++v) {
        VehicleTuning t = Vehicles().Get(v);  // the first vehicle, with a log line, when the file lacks one
        t.index = v;
        GameObject* car = BuildVehicle(t, course.SurfacePoint(start.distance, start.offset, RestDrop(t) + 0.05f), heading);
        auto* hum = car->AddComponent<engine::AudioSource>();
        hum->clip = engine::SoundSynth::Get(t.sound.engine);
        hum->volume = t.sound.volume;
        hum->loop = true;
        hum->pitch = 0.7f;
        hum->playOnAwake = PrefKeys::GameSound.Get() == 1;
        car->AddComponent<EngineSoundFade>()->source = hum;
        auto* chime = car->AddComponent<engine::AudioSource>();
        chime->clip = engine::SoundSynth::Get("chime");
        chime->playOnAwake = false;
        car->GetComponent<Car>()->auTyreCollect = chime;
        level.delivery.emplace_back(Load("delivery", *car, t, false));
        level.deliveryKids.emplace_back(Load("deliveryKids", *car, t, true));
        level.cars.emplace_back(car);
        car->SetActive(false);
    }
}

// The level's ghost, when the player shows ghosts and the save holds one recorded on this course.
void Ghost(gameplay& level, const CourseArt& art, int v) {
    level.courseVersion = GhostFile::CourseVersion(art.source);
    if (v < 0 || v >= CourseTable::kVehicles || !GhostFile::Wanted()) return;
    const std::string path = GhostFile::PathFor(menu::selectedType, v, menu::selectedLevel);
    GhostFile ghost;
    if (path.empty() || !ghost.Load(path)) return;
    if (ghost.type != menu::selectedType || ghost.vehicle != v || ghost.level != menu::selectedLevel) {
        engine::Log::Warning("Ghost " + path + ": it is the ghost of another level; ignored");
        return;
    }
    if (ghost.courseVersion != level.courseVersion) {
        engine::Log::Warning("Ghost " + path + ": it was recorded on another version of " + art.source + "; refused");
        return;
    }
    const CourseGeometry& course = *art.geometry;
    const CourseSpot& start = course.layout().vehicleStart;
    VehicleTuning t = Vehicles().Get(v);
    t.index = v;
    BuildGhostVehicle(t, course.SurfacePoint(start.distance, start.offset, RestDrop(t) + 0.05f), course.At(start.distance).heading,
                      std::make_shared<InputRecording>(std::move(ghost.inputs)));
}

// The thin strip under the top row of the HUD: start on the left, the finish flag on the right.
void Progress(const CourseArt& art) {
    engine::GameObject* ui = engine::GameObject::Find("controlsUI");
    engine::GameObject* cam = engine::GameObject::Find("HUD/HUD Camera");
    if (!ui) return;
    constexpr float kWidth = 6.0f, kY = 6.28f, kZ = -5.0f;
    GameObject* strip = GameObject::Create("progressStrip", &ui->transform());
    strip->SetLayer(UiKit::kLayer);
    strip->transform().SetLocalPosition(Vector3(0, kY, kZ));
    auto* view = strip->AddComponent<ProgressStrip>(art.geometry);
    view->width = kWidth;
    engine::Transform* s = &strip->transform();
    UiKit::Picture("track", s, Vector3(0, 0, 0.02f), Vector2(kWidth + 0.3f, 0.3f), Vector3(1, 1, 1), "strip_track");
    GameObject* pivot = GameObject::Create("fill", s);
    pivot->SetLayer(UiKit::kLayer);
    pivot->transform().SetLocalPosition(Vector3(-kWidth * 0.5f, 0, 0.01f));
    pivot->transform().SetLocalScale(Vector3(0, 1, 1));
    UiKit::Picture("bar", &pivot->transform(), Vector3(kWidth * 0.5f, 0, 0), Vector2(kWidth, 0.16f), Vector3(1, 1, 1),
                   "strip_fill");
    view->fill = &pivot->transform();
    UiKit::Picture("finish", s, Vector3(kWidth * 0.5f + 0.32f, 0.12f, -0.01f), Vector2(0.5f, 0.5f), Vector3(1, 1, 1),
                   "strip_finish");
    GameObject* ghost = UiKit::Picture("ghostMarker", s, Vector3(-kWidth * 0.5f, 0, -0.01f), Vector2(0.36f, 0.36f),
                                       Vector3(1, 1, 1), "strip_ghost");
    ghost->SetActive(false);
    view->ghostMarker = &ghost->transform();
    view->marker = &UiKit::Picture("marker", s, Vector3(-kWidth * 0.5f, 0, -0.02f), Vector2(0.36f, 0.36f), Vector3(1, 1, 1),
                                   "strip_marker")
                        ->transform();
    // Centred, it keeps its place on every screen; the aspect positioning keeps it there.
    auto* ap = strip->AddComponent<AutomaticPositioning1>();
    if (cam) ap->UICamera = cam->GetComponent<engine::Camera>();
}

void Courses(gameplay& level) {
    const CourseTable& table = Table();
    const std::string fallback = CoursePath(table.defaultFile());
    std::vector<engine::Ref<GameObject>>* zones[] = {&level.levelsZone0, &level.levelsZone1, &level.levelsZone2};
    for (int v = 0; v < CourseTable::kVehicles; ++v)
        for (int l = 0; l < CourseTable::kLevels; ++l) {
            GameObject* slot = GameObject::Create("Course v" + std::to_string(v) + " l" + std::to_string(l));
            slot->AddComponent<CourseSlot>(CoursePath(table.CourseFile(v, l)), fallback, SlotName(v, l));
            slot->SetActive(false);
            zones[v]->emplace_back(slot);
        }
}

}  // namespace

void BuildGameplayScene() {
    // Where the vehicles stand: the chosen level's course (its geometry is read now; its meshes
    // and colliders wait for the level controller to switch it on).
    const int v = PrefKeys::selectedcar.Get();
    const CourseTable& table = Table();
    const std::string fallback = CoursePath(table.defaultFile());
    const auto art =
        CourseArt::Get(CoursePath(table.CourseFile(v, menu::selectedLevel)), fallback, SlotName(v, menu::selectedLevel));

    BuildSunAndSky();
    GameObject* script = GameObject::Create("scriptObject");
    auto* level = script->AddComponent<gameplay>();
    // The screen's director: its fades and the result popup's show run while the game is frozen.
    GameObject::Create("Director")->AddComponent<Animate>()->ignoreTimeScale = true;
    level->matSkyBox = LoadSkies();

    GameObject* click = GameObject::Create("sndButtonClick");
    auto* au = click->AddComponent<engine::AudioSource>();
    au->clip = engine::SoundSynth::Get("click");
    au->playOnAwake = false;
    level->auClick = au;
    SceneEffects::Add(au);

    BuildChaseCamera(*art->geometry, Vehicles().Get(v).camera)->cullingMask = ~(1 << UiKit::kLayer);
    BuildHud(*level);
    Vehicles(*level, *art->geometry);
    Ghost(*level, *art, v);
    Progress(*art);
    Courses(*level);
}

}  // namespace courier
