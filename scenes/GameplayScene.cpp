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
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/EngineSoundFade.h"
#include "game/PrefKeys.h"
#include "game/gameplay.h"
#include "game/menu.h"
#include "scenes/CourseArt.h"
#include "scenes/CourseSlot.h"
#include "scenes/CourseTable.h"
#include "scenes/HudBuilder.h"
#include "scenes/MeshBuilder.h"
#include "scenes/SceneEffects.h"
#include "scenes/Skies.h"
#include "scenes/SkyLighting.h"
#include "scenes/UiKit.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/Car.h"
#include "vehicle/SmoothFollow.h"
#include "vehicle/VehicleTuning.h"

#include <cmath>
#include <memory>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Read once per run: the slot table and the vehicles.
const CourseTable& Table() {
    static const CourseTable table = CourseTable::Load(engine::AssetPath("courses/levels.json"));
    return table;
}

const VehicleCatalog& Vehicles() {
    static const VehicleCatalog catalog = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    return catalog;
}

std::string CoursePath(const std::string& file) { return engine::AssetPath("courses/" + file); }

void Look() {
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    engine::RenderSettings::SetSun(light);
    // Each sky brings its sun, ambient light and fog; the level controller picks one when it starts.
    engine::RenderSettings::SetSkybox(LoadSkies().front());
    ApplySkyLighting(*LoadSkies().front());
    sun->AddComponent<SkyLighting>();
    engine::RenderSettings::SetShadowDistance(70.0f);
}

// The loads a vehicle carries: parcels in Adult mode, balloons and gift boxes for the Kids.
std::shared_ptr<engine::Mesh> LoadMesh(bool kids) {
    static std::shared_ptr<engine::Mesh> meshes[2];
    auto& m = meshes[kids ? 1 : 0];
    if (m) return m;
    MeshBuilder b;
    if (!kids) {
        b.AddBox(Vector3(-0.35f, 0.25f, 0), Vector3(0.6f, 0.5f, 0.7f), Color(0.72f, 0.52f, 0.30f, 1));
        b.AddBox(Vector3(0.35f, 0.2f, 0.1f), Vector3(0.55f, 0.4f, 0.55f), Color(0.80f, 0.60f, 0.36f, 1));
        b.AddBox(Vector3(0, 0.68f, 0), Vector3(0.5f, 0.36f, 0.5f), Color(0.66f, 0.46f, 0.26f, 1));
        b.AddBox(Vector3(0, 0.87f, 0), Vector3(0.52f, 0.03f, 0.1f), Color(0.9f, 0.85f, 0.7f, 1));
    } else {
        const Color colours[] = {{0.95f, 0.30f, 0.45f, 1}, {0.30f, 0.70f, 0.95f, 1}, {1.0f, 0.82f, 0.2f, 1}};
        for (int i = 0; i < 3; ++i) {
            const float x = -0.45f + 0.45f * static_cast<float>(i);
            b.AddBox(Vector3(x, 0.2f, 0), Vector3(0.38f, 0.38f, 0.38f), colours[i]);
            b.AddBox(Vector3(x, 0.2f, 0), Vector3(0.40f, 0.08f, 0.40f), Color(1, 1, 1, 1));
            b.AddBox(Vector3(x, 0.75f + 0.15f * static_cast<float>(i % 2), 0), Vector3(0.02f, 0.7f, 0.02f), Color(0.9f, 0.9f, 0.9f, 1));
            b.AddBox(Vector3(x, 1.25f + 0.15f * static_cast<float>(i % 2), 0), Vector3(0.36f, 0.44f, 0.36f), colours[(i + 1) % 3]);
        }
    }
    m = b.ToMesh(kids ? "KidsLoad" : "Parcels");
    return m;
}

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
    go->AddComponent<engine::MeshFilter>(LoadMesh(kids));
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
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
        hum->playOnAwake = engine::PlayerPrefs::GetInt("GameSound") == 1;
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

void Courses(gameplay& level) {
    const CourseTable& table = Table();
    const std::string fallback = CoursePath(table.defaultFile());
    std::vector<engine::Ref<GameObject>>* zones[] = {&level.levelsZone0, &level.levelsZone1, &level.levelsZone2};
    for (int v = 0; v < CourseTable::kVehicles; ++v)
        for (int l = 0; l < CourseTable::kLevels; ++l) {
            GameObject* slot = GameObject::Create("Course v" + std::to_string(v) + " l" + std::to_string(l));
            slot->AddComponent<CourseSlot>(CoursePath(table.CourseFile(v, l)), fallback);
            slot->SetActive(false);
            zones[v]->emplace_back(slot);
        }
}

void MainCamera(const CourseGeometry& course, const CameraTuning& view) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->fieldOfView = 55.0f;
    c->nearClipPlane = 0.3f;
    c->farClipPlane = 1500.0f;
    c->cullingMask = ~(1 << UiKit::kLayer);
    auto* follow = cam->AddComponent<SmoothFollow>();
    follow->distance = view.distance;
    follow->height = view.height;
    const CourseSpot& start = course.layout().vehicleStart;
    cam->transform().SetPosition(course.SurfacePoint(start.distance - follow->distance, start.offset, follow->height));
    cam->transform().SetRotation(engine::Math::EulerToQuaternion(Vector3(23.0f, course.At(start.distance).heading, 0)));
}

}  // namespace

void BuildGameplayScene() {
    // Where the vehicles stand: the chosen level's course (its geometry is read now; its meshes
    // and colliders wait for the level controller to switch it on).
    const int v = PrefKeys::selectedcar.Get();
    const CourseTable& table = Table();
    const std::string fallback = CoursePath(table.defaultFile());
    const auto art = CourseArt::Get(CoursePath(table.CourseFile(v, menu::selectedLevel)), fallback);

    Look();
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

    MainCamera(*art->geometry, Vehicles().Get(v).camera);
    BuildHud(*level);
    Vehicles(*level, *art->geometry);
    Courses(*level);
}

}  // namespace courier
