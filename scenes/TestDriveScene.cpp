// The "testdrive" course: ground, road, finish gate, gold tyres, exit volume, props, the vehicle and the chase camera.
#include "scenes/TestDriveScene.h"

#include "engine/core/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "content/CourseGeometry.h"
#include "content/CourseInfo.h"
#include "scenes/FinishTape.h"
#include "content/MeshBuilder.h"
#include "content/Skies.h"
#include "scenes/SkyLighting.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/CarInput.h"
#include "vehicle/RotateObject.h"
#include "vehicle/SmoothFollow.h"
#include "vehicle/UpDownObject.h"
#include "vehicle/VehicleTuning.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

void AddMesh(GameObject* go, const MeshBuilder& b, const char* name) {
    go->AddComponent<engine::MeshFilter>(b.ToMesh(name));
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
}

// A static surface whose render mesh and collider are the same triangles.
GameObject* Surface(const char* name, const MeshBuilder& b) {
    GameObject* go = GameObject::Create(name);
    AddMesh(go, b, name);
    go->AddComponent<engine::MeshCollider>()->SetMesh(b.vertices(), b.indices());
    return go;
}

engine::Quaternion Yaw(float deg) { return engine::Math::AngleAxis(deg, Vector3(0, 1, 0)); }

void BuildLook() {
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    engine::RenderSettings::SetSun(light);
    // The sky brings its sun, ambient light and fog; the level controller may pick another.
    engine::RenderSettings::SetSkybox(LoadSkies().front());
    ApplySkyLighting(*LoadSkies().front());
    sun->AddComponent<SkyLighting>();
    engine::RenderSettings::SetShadowDistance(70.0f);
}

// The objects the vehicle and camera look up by name, with their controllers.
gameplay* BuildControllers() {
    // The development course starts here without the main menu, so it writes the menu's first-run
    // control mode (the buttons) itself; a stored mode is kept.
    if (!PrefKeys::GameControl.Has()) PrefKeys::GameControl.Set(CarInput::Buttons);
    auto* level = GameObject::Create("scriptObject")->AddComponent<gameplay>();
    level->matSkyBox = LoadSkies();
    GameObject::Create("sndButtonClick")->AddComponent<engine::AudioSource>();
    GameObject* ui = GameObject::Create("controlsUI");
    ui->AddComponent<controls>();
    GameObject::Create("btnSteering", &ui->transform())->AddComponent<SteeringControl>();
    return level;
}

// The test ground is every level's course, and the vehicles carry no load on it.
void GiveTheLevel(gameplay& level, GameObject* course) {
    for (auto* zone : {&level.levelsZone0, &level.levelsZone1, &level.levelsZone2})
        zone->assign(static_cast<std::size_t>(CommonFunctions::totalLevels), engine::Ref<GameObject>(course));
    for (const engine::Ref<GameObject>& car : level.cars)
        for (auto* loads : {&level.delivery, &level.deliveryKids}) {
            GameObject* empty = GameObject::Create(loads == &level.delivery ? "delivery" : "deliveryKids",
                                                   car ? &car->transform() : nullptr);
            empty->SetActive(false);
            loads->emplace_back(empty);
        }
}

void BuildFinish(const CourseGeometry& course) {
    const CourseLayout& layout = course.layout();
    const float d = layout.finishLine.distance;
    const float w = layout.roadHalfWidth;

    // A chequered tape across the road between the gate's posts: the vehicle's body meets it, which
    // ends the level, and knocks it away; it vanishes after a short flight, so the circuit stays
    // open for more laps. Until then it hangs weightless and touches nothing.
    const float span = 2.0f * w + 1.6f;
    const float tapeHeight = 1.3f;  // at the vehicles' bumpers
    const Vector3 at = course.SurfacePoint(d, layout.finishLine.offset);
    const engine::Quaternion facing = Yaw(course.At(d).heading);

    GameObject* gate = GameObject::Create("FinishGate");
    gate->transform().SetPosition(at);
    gate->transform().SetRotation(facing);
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 post(side * (span * 0.5f + 0.25f), 2.8f, 0);
        gate->AddComponent<engine::BoxCollider>(post, Vector3(0.4f, 5.6f, 0.4f));
        b.AddBox(post, Vector3(0.4f, 5.6f, 0.4f), Color(0.2f, 0.2f, 0.22f, 1));
    }
    // A chequered banner over the road.
    const int cells = 24;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < 2; ++j) {
            const float x = -span * 0.5f + span * (static_cast<float>(i) + 0.5f) / cells;
            b.AddBox(Vector3(x, 4.9f + 0.35f * static_cast<float>(j), 0), Vector3(span / cells, 0.35f, 0.2f),
                     (i + j) % 2 ? Color(0.06f, 0.06f, 0.07f, 1) : Color(0.95f, 0.95f, 0.95f, 1));
        }
    AddMesh(gate, b, "FinishGate");

    GameObject* tape = GameObject::Create("FinishLine");
    tape->SetTag("finishline");
    tape->SetLayer(engine::Physics::IgnoreRaycastLayer);  // wheels roll over it, should it land on the road
    tape->transform().SetPosition(at + Vector3(0, tapeHeight, 0));
    tape->transform().SetRotation(facing);
    tape->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(span, 0.12f, 0.12f));
    auto* rb = tape->AddComponent<engine::Rigidbody>();
    rb->SetMass(0.5f);
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(0.5f);
    rb->SetUseGravity(false);
    tape->AddComponent<FinishTape>();
    MeshBuilder t;
    for (int i = 0; i < cells; ++i)
        t.AddBox(Vector3(-span * 0.5f + span * (static_cast<float>(i) + 0.5f) / cells, 0, 0), Vector3(span / cells, 0.12f, 0.12f),
                 i % 2 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.85f, 0.12f, 0.10f, 1));
    AddMesh(tape, t, "FinishTape");
}

void BuildGoldTyres(const CourseGeometry& course) {
    for (const CourseSpot& s : course.layout().goldTyres) {
        GameObject* tyre = GameObject::Create("goldtyre");
        tyre->SetLayer(engine::Physics::IgnoreRaycastLayer);  // a trigger the wheels must not stand on
        tyre->transform().SetPosition(course.SurfacePoint(s.distance, s.offset, 1.0f + s.height));
        tyre->AddComponent<engine::SphereCollider>(Vector3(0), 0.9f)->SetIsTrigger(true);
        // Only the look spins: the trigger stays put, so the physics world never rebuilds it.
        GameObject* ring = GameObject::Create("Spin", &tyre->transform());
        auto* spin = ring->AddComponent<RotateObject>();
        spin->rotationSpeed = 120.0f;
        spin->rotaionAxis = "Y";
        MeshBuilder b;
        b.AddTorusY(Vector3(0), 0.55f, 0.2f, 20, 8, Color(1.0f, 0.78f, 0.18f, 1));
        b.Transform(engine::Math::AngleAxis(90.0f, Vector3(0, 0, 1)));  // stood on its edge
        AddMesh(ring, b, "GoldTyre");
    }
}

void BuildExit(const CourseGeometry& course) {
    const engine::Bounds& box = course.bounds();
    const float m = course.layout().exitMargin;
    GameObject* exit = GameObject::Create("exitcollider");
    exit->SetLayer(engine::Physics::IgnoreRaycastLayer);
    const Vector3 lo = box.min() - Vector3(m, 20.0f, m), hi = box.max() + Vector3(m, 40.0f, m);
    exit->AddComponent<engine::BoxCollider>((lo + hi) * 0.5f, hi - lo)->SetIsTrigger(true);
}

void BuildProps(const CourseGeometry& course) {
    const Color post(0.55f, 0.55f, 0.58f, 1);
    for (const CourseProp& p : course.layout().props) {
        const Vector3 at = course.SurfacePoint(p.at.distance, p.at.offset, p.at.height);
        const float heading = course.At(p.at.distance).heading;
        GameObject* root = GameObject::Create(p.kind == CourseProp::Kind::Windmill ? "Windmill" : "Sign");
        root->transform().SetPosition(at);
        root->transform().SetRotation(Yaw(heading + 90.0f));
        MeshBuilder mast;
        mast.AddBox(Vector3(0, 2.5f, 0), Vector3(0.35f, 5.0f, 0.35f), post);
        AddMesh(root, mast, "Mast");
        root->AddComponent<engine::BoxCollider>(Vector3(0, 2.5f, 0), Vector3(0.35f, 5.0f, 0.35f));

        GameObject* head = GameObject::Create(p.kind == CourseProp::Kind::Windmill ? "Rotor" : "Board", &root->transform());
        auto* spin = head->AddComponent<RotateObject>();
        spin->rotationSpeed = p.speed;
        MeshBuilder b;
        if (p.kind == CourseProp::Kind::Windmill) {
            head->transform().SetLocalPosition(Vector3(0, 5.0f, 0.3f));
            spin->rotaionAxis = "Z";
            b.AddBox(Vector3(0), Vector3(0.5f, 0.5f, 0.4f), Color(0.9f, 0.3f, 0.12f, 1));
            for (int i = 0; i < 4; ++i)
                b.AddBox(Vector3(0), Vector3(0.35f, 3.6f, 0.06f), i % 2 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.9f, 0.3f, 0.12f, 1),
                         engine::Math::AngleAxis(45.0f * static_cast<float>(i), Vector3(0, 0, 1)));
        } else {
            head->transform().SetLocalPosition(Vector3(0, 5.6f, 0));
            spin->rotaionAxis = "y";
            b.AddBox(Vector3(0), Vector3(3.2f, 1.4f, 0.2f), Color(0.95f, 0.78f, 0.2f, 1));
            b.AddBox(Vector3(0, 0, 0.11f), Vector3(2.8f, 1.0f, 0.02f), Color(0.12f, 0.3f, 0.6f, 1));
            b.AddBox(Vector3(0, 0, -0.11f), Vector3(2.8f, 1.0f, 0.02f), Color(0.12f, 0.3f, 0.6f, 1));
        }
        AddMesh(head, b, "PropHead");
    }
    // Parcels sliding back and forth on a conveyor beside the start.
    for (const Vector3& at : course.layout().sliders) {
        GameObject* crate = GameObject::Create("Parcel");
        crate->transform().SetPosition(at);
        crate->AddComponent<UpDownObject>();
        MeshBuilder b;
        b.AddBox(Vector3(0, 0.6f, 0), Vector3(1.2f, 1.2f, 1.2f), Color(0.72f, 0.52f, 0.30f, 1));
        b.AddBox(Vector3(0, 0.6f, 0), Vector3(1.22f, 0.18f, 1.22f), Color(0.85f, 0.75f, 0.45f, 1));
        AddMesh(crate, b, "Parcel");
    }
    MeshBuilder rails;
    for (const Vector3& at : course.layout().sliders) {
        const float z0 = std::fmin(at.z, -79.0f) - 1.0f, z1 = std::fmax(at.z, -79.0f) + 1.0f;
        rails.AddBox(Vector3(at.x, 0.05f, (z0 + z1) * 0.5f), Vector3(1.6f, 0.1f, z1 - z0), Color(0.3f, 0.3f, 0.33f, 1));
    }
    if (!rails.empty()) AddMesh(GameObject::Create("Conveyors"), rails, "Conveyors");
}

GameObject* BuildVehicles(const CourseGeometry& course, const VehicleCatalog& catalog, gameplay& level) {
    const int wanted = PrefKeys::selectedcar.Get();
    const CourseSpot& start = course.layout().vehicleStart;
    const float heading = course.At(start.distance).heading;
    GameObject* chosen = nullptr;
    for (const VehicleTuning& t : catalog.vehicles()) {
        const Vector3 at = course.SurfacePoint(start.distance, start.offset, RestDrop(t) + 0.05f);
        GameObject* v = BuildVehicle(t, at, heading);
        const auto slot = static_cast<std::size_t>(std::max(0, t.index));
        if (level.cars.size() <= slot) level.cars.resize(slot + 1);
        level.cars[slot] = v;  // by vehicle index, as the level controller reads them
        // Exactly one vehicle is on: the selected one.
        if (t.index == wanted) chosen = v;
        else v->SetActive(false);
    }
    if (!chosen) engine::Log::Error("testdrive: no vehicle " + std::to_string(wanted) + " in the vehicle data");
    return chosen;
}

void BuildCamera(const CourseGeometry& course, GameObject* vehicle, const CameraTuning& view) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->fieldOfView = 55.0f;
    c->nearClipPlane = 0.3f;
    c->farClipPlane = 1500.0f;
    auto* follow = cam->AddComponent<SmoothFollow>();
    follow->distance = view.distance;
    follow->height = view.height;
    const CourseSpot& start = course.layout().vehicleStart;
    cam->transform().SetPosition(course.SurfacePoint(start.distance - follow->distance, start.offset, follow->height));
    cam->transform().SetRotation(engine::Math::EulerToQuaternion(Vector3(23.0f, course.At(start.distance).heading, 0)));
    SmoothFollow::target = vehicle ? &vehicle->transform() : nullptr;
}

}  // namespace

void BuildTestDriveScene() {
    auto course = std::make_shared<const CourseGeometry>(LoadCourse(engine::AssetPath("courses/testdrive.json")));

    BuildLook();
    gameplay* level = BuildControllers();
    GameObject* info = GameObject::Create("Course");
    info->AddComponent<CourseInfo>(course);

    MeshBuilder ground;
    course->BuildGround(ground);
    Surface("Ground", ground);
    MeshBuilder road;
    course->BuildRoad(road);
    Surface("Road", road);
    // Edge lines, centre dashes and the finish stripes: one decal mesh a hair above the road.
    MeshBuilder markings;
    course->BuildMarkings(markings);
    course->BuildFinishStripes(markings, course->layout().finishLine.distance - 3.0f, 2.0f);
    AddMesh(GameObject::Create("Markings"), markings, "Markings");

    BuildFinish(*course);
    BuildGoldTyres(*course);
    BuildExit(*course);
    BuildProps(*course);
    const VehicleCatalog catalog = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    GameObject* vehicle = BuildVehicles(*course, catalog, *level);
    GiveTheLevel(*level, info);
    BuildCamera(*course, vehicle, catalog.Get(PrefKeys::selectedcar.Get()).camera);
}

}  // namespace courier
