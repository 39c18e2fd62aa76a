// The vehicle's object graph and its procedural van body and tyres.
#include "scenes/VehicleFactory.h"

#include "engine/physics/CompoundCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameOver.h"
#include "game/PlayerDriver.h"
#include "scenes/MeshBuilder.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <cmath>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

std::shared_ptr<engine::Material> VertexColourMaterial() {
    static std::weak_ptr<engine::Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = engine::Material::Create("Standard");
    m->name = "VertexColour";
    m->SetColor(Color(1, 1, 1, 1));
    shared = m;
    return m;
}

namespace {

void AddMesh(GameObject* go, const MeshBuilder& b, const char* name) {
    go->AddComponent<engine::MeshFilter>(b.ToMesh(name));
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
}

// A van-like body over the collider boxes: the first box is the cargo body, the second (if any)
// the cab, with a windscreen, a side stripe, lights and bumpers.
MeshBuilder VanBody(const VehicleTuning& t) {
    MeshBuilder b;
    const LookTuning& look = t.look;
    for (const BodyBox& box : t.body.colliders) b.AddBox(box.center, box.size, look.body);
    if (t.body.colliders.empty()) return b;

    const BodyBox& cargo = t.body.colliders.front();
    const Vector3 cmin = cargo.center - cargo.size * 0.5f, cmax = cargo.center + cargo.size * 0.5f;
    // Side stripes a hair outside the cargo walls.
    const float sy = cmin.y + cargo.size.y * 0.45f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side > 0 ? cmax.x + 0.01f : cmin.x - 0.01f;
        b.AddQuad(Vector3(x, sy, cmin.z + 0.2f), Vector3(x, sy + 0.28f, cmin.z + 0.2f), Vector3(x, sy + 0.28f, cmax.z - 0.1f),
                  Vector3(x, sy, cmax.z - 0.1f), look.stripe, Vector3(side, 0, 0));
    }
    // Rear doors' seam and tail lights.
    const float rz = cmin.z - 0.01f;
    b.AddQuad(Vector3(-0.02f, cmin.y + 0.1f, rz), Vector3(-0.02f, cmax.y - 0.1f, rz), Vector3(0.02f, cmax.y - 0.1f, rz),
              Vector3(0.02f, cmin.y + 0.1f, rz), Color(0.3f, 0.3f, 0.3f, 1), Vector3(0, 0, -1));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (cargo.size.x * 0.5f - 0.2f);
        b.AddBox(Vector3(x, cmin.y + 0.35f, rz), Vector3(0.2f, 0.25f, 0.04f), Color(0.85f, 0.1f, 0.08f, 1));
    }
    b.AddBox(Vector3(cargo.center.x, cmin.y + 0.02f, cmin.z - 0.08f), Vector3(cargo.size.x, 0.22f, 0.16f),
             Color(0.15f, 0.15f, 0.16f, 1));

    if (t.body.colliders.size() < 2) return b;
    const BodyBox& cab = t.body.colliders[1];
    const Vector3 kmin = cab.center - cab.size * 0.5f, kmax = cab.center + cab.size * 0.5f;
    const float fz = kmax.z + 0.01f;
    // Windscreen on the upper half of the cab's front, side windows behind it.
    const float wy0 = kmin.y + cab.size.y * 0.5f, wy1 = kmax.y - 0.08f;
    b.AddQuad(Vector3(kmin.x + 0.12f, wy0, fz), Vector3(kmin.x + 0.12f, wy1, fz), Vector3(kmax.x - 0.12f, wy1, fz),
              Vector3(kmax.x - 0.12f, wy0, fz), look.glass, Vector3(0, 0, 1));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side > 0 ? kmax.x + 0.01f : kmin.x - 0.01f;
        b.AddQuad(Vector3(x, wy0, kmin.z + 0.1f), Vector3(x, wy1, kmin.z + 0.1f), Vector3(x, wy1, kmax.z - 0.25f),
                  Vector3(x, wy0, kmax.z - 0.25f), look.glass, Vector3(side, 0, 0));
        b.AddBox(Vector3(side * (cab.size.x * 0.5f - 0.25f), kmin.y + 0.4f, fz), Vector3(0.3f, 0.18f, 0.04f),
                 Color(1.0f, 0.95f, 0.7f, 1));
    }
    b.AddBox(Vector3(cab.center.x, kmin.y + 0.02f, kmax.z + 0.08f), Vector3(cab.size.x, 0.22f, 0.16f),
             Color(0.15f, 0.15f, 0.16f, 1));
    return b;
}

GameObject* Tyre(GameObject* mount, const VehicleTuning& t) {
    GameObject* tyre = GameObject::Create("Graphic", &mount->transform());
    MeshBuilder b;
    b.AddCylinderX(Vector3(0), t.wheel.wheelRadius, t.wheel.wheelWidth, 18, t.look.tyre, t.look.hub);
    AddMesh(tyre, b, "Tyre");
    return tyre;
}

GameObject* BuildMount(GameObject* root, const char* name, const Vector3& local, const VehicleTuning& t) {
    GameObject* mount = GameObject::Create(name, &root->transform());
    mount->transform().SetLocalPosition(local);
    ApplyTuning(t.wheel, *mount->AddComponent<Wheel>());
    Tyre(mount, t);
    return mount;
}

}  // namespace

float RestHeight(const VehicleTuning& t) {
    const float ray = t.wheel.suspensionRange + t.wheel.wheelRadius;
    const float load = t.body.mass * std::fabs(engine::Physics::gravity().y) / (4.0f * std::fmax(1.0f, t.wheel.suspensionForce));
    return ray * (1.0f - std::fmin(load, 0.9f));
}

GameObject* BuildVehicleModel(const VehicleTuning& t, const Vector3& position, float headingDeg) {
    const float rest = RestHeight(t);
    GameObject* root = GameObject::Create("Vehicle" + std::to_string(t.index));
    root->transform().SetPosition(position + Vector3(0, rest, 0));
    root->transform().SetRotation(engine::Math::AngleAxis(headingDeg, Vector3(0, 1, 0)));
    GameObject* looks = GameObject::Create("Body", &root->transform());
    AddMesh(looks, VanBody(t), "VanBody");
    const std::pair<const char*, Vector3> mounts[] = {{"wheelFL", t.mounts.frontLeft}, {"wheelFR", t.mounts.frontRight},
                                                      {"wheelBL", t.mounts.backLeft}, {"wheelBR", t.mounts.backRight}};
    for (const auto& [name, local] : mounts) {
        GameObject* mount = GameObject::Create(name, &root->transform());
        mount->transform().SetLocalPosition(local);
        // Where the wheel puts its tyre at rest: the wheel's radius above the ground.
        Tyre(mount, t)->transform().SetLocalPosition(Vector3(0, t.wheel.wheelRadius - rest, 0));
    }
    return root;
}

GameObject* BuildVehicle(const VehicleTuning& t, const Vector3& position, float headingDeg) {
    GameObject* root = GameObject::Create("Player" + std::to_string(t.index));
    root->transform().SetPosition(position);
    root->transform().SetRotation(engine::Math::AngleAxis(headingDeg, Vector3(0, 1, 0)));

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(t.body.mass);
    rb->SetDrag(t.body.drag);
    rb->SetAngularDrag(t.body.angularDrag);

    auto* body = root->AddComponent<engine::CompoundCollider>();
    for (const BodyBox& box : t.body.colliders) body->AddBox(box.center, box.size);

    auto* car = root->AddComponent<Car>();
    ApplyTuning(t.car, t.body, *car);
    root->AddComponent<PlayerDriver>();
    root->AddComponent<GameOver>();  // leaving the course's "exitcollider" fails the level

    GameObject* looks = GameObject::Create("Body", &root->transform());
    AddMesh(looks, VanBody(t), "VanBody");

    car->wheelFL = &BuildMount(root, "wheelFL", t.mounts.frontLeft, t)->transform();
    car->wheelFR = &BuildMount(root, "wheelFR", t.mounts.frontRight, t)->transform();
    car->wheelBL = &BuildMount(root, "wheelBL", t.mounts.backLeft, t)->transform();
    car->wheelBR = &BuildMount(root, "wheelBR", t.mounts.backRight, t)->transform();
    return root;
}

}  // namespace courier
