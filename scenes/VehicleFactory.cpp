// The vehicle's object graph and its model: the body from its parts (or over its collider boxes) and the tyres.
#include "scenes/VehicleFactory.h"

#include "engine/physics/CompoundCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameOver.h"
#include "game/GhostDriver.h"
#include "game/PlayerDriver.h"
#include "content/MeshBuilder.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Turns a VehicleTuning into scene objects, either the drivable vehicle with its physics and
// scripts or a still model made of meshes alone. Both take their body from BodyMesh and their
// tyres from TyreMesh, so they look alike. Colours are baked into the vertices, which lets every
// mesh use one white material. That material is held weakly here: it goes when its last user does,
// and the next call makes another.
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

// A vehicle's mesh, made by `make` (from the tuning) whenever its data is needed: it waits for its
// first draw without it (two of the driving screen's three vehicles are never drawn) and lets it go
// once uploaded.
void AddMesh(GameObject* go, std::function<MeshBuilder()> make, const char* name) {
    auto mesh = make().ToMesh(name);
    mesh->SetDataSource([make = std::move(make), name](const engine::Mesh& self) { self.RestoreData(std::move(*make().ToMesh(name))); });
    mesh->ReleaseUploadedData();
    go->AddComponent<engine::MeshFilter>(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
}

// A van-like body over the collider boxes: the first box is the cargo body, the second (if any)
// the cab, with a windscreen, a side stripe, lights and bumpers.
MeshBuilder VanBody(const VehicleTuning& t) {
    MeshBuilder b;
    const LookTuning& look = t.look;
    // All the boxes are drawn, but only the first two get details; a third or later one stays
    // plain.
    for (const BodyBox& box : t.body.colliders) b.AddBox(box.center, box.size, look.body);
    // Must come before front() below, which is undefined on an empty list. The mesh is then empty.
    if (t.body.colliders.empty()) return b;

    const BodyBox& cargo = t.body.colliders.front();
    const Vector3 cmin = cargo.center - cargo.size * 0.5f, cmax = cargo.center + cargo.size * 0.5f;
    // Side stripes a hair outside the cargo walls.
    const float sy = cmin.y + cargo.size.y * 0.45f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side > 0 ? cmax.x + 0.01f : cmin.x - 0.01f;
        // Both sides list their corners in the same order, so the normal is what tells left from
        // right. The 0.01 gap keeps the stripe from flickering against the wall.
        b.AddQuad(Vector3(x, sy, cmin.z + 0.2f), Vector3(x, sy + 0.28f, cmin.z + 0.2f), Vector3(x, sy + 0.28f, cmax.z - 0.1f),
                  Vector3(x, sy, cmax.z - 0.1f), look.stripe, Vector3(side, 0, 0));
    }
    // Rear doors' seam and tail lights.
    const float rz = cmin.z - 0.01f;
    // The seam and the tail lights are placed about x = 0 and not about the cargo's centre, so the
    // cargo box is expected to be centred across the vehicle.
    b.AddQuad(Vector3(-0.02f, cmin.y + 0.1f, rz), Vector3(-0.02f, cmax.y - 0.1f, rz), Vector3(0.02f, cmax.y - 0.1f, rz),
              Vector3(0.02f, cmin.y + 0.1f, rz), Color(0.3f, 0.3f, 0.3f, 1), Vector3(0, 0, -1));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (cargo.size.x * 0.5f - 0.2f);
        // The lamp is 0.04 thick about a plane 0.01 behind the wall, so it stands out by 0.03 and
        // sinks in by 0.01, leaving no gap.
        b.AddBox(Vector3(x, cmin.y + 0.35f, rz), Vector3(0.2f, 0.25f, 0.04f), Color(0.85f, 0.1f, 0.08f, 1));
    }
    // Half of the 0.16 depth is 0.08, so the bumper's front face meets the cargo's rear wall
    // exactly.
    b.AddBox(Vector3(cargo.center.x, cmin.y + 0.02f, cmin.z - 0.08f), Vector3(cargo.size.x, 0.22f, 0.16f),
             Color(0.15f, 0.15f, 0.16f, 1));

    // A vehicle of one box ends here, with a rear but no windscreen, headlights or front bumper.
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
        // The glass stops 0.25 short of the cab's front and 0.1 short of its back, which leaves
        // body colour as pillars.
        b.AddQuad(Vector3(x, wy0, kmin.z + 0.1f), Vector3(x, wy1, kmin.z + 0.1f), Vector3(x, wy1, kmax.z - 0.25f),
                  Vector3(x, wy0, kmax.z - 0.25f), look.glass, Vector3(side, 0, 0));
        b.AddBox(Vector3(side * (cab.size.x * 0.5f - 0.25f), kmin.y + 0.4f, fz), Vector3(0.3f, 0.18f, 0.04f),
                 Color(1.0f, 0.95f, 0.7f, 1));
    }
    b.AddBox(Vector3(cab.center.x, kmin.y + 0.02f, kmax.z + 0.08f), Vector3(cab.size.x, 0.22f, 0.16f),
             Color(0.15f, 0.15f, 0.16f, 1));
    return b;
}

// A box with its edges and corners cut off by `bevel`: flat faces, so it still reads as a box
// but catches the light along its edges like a pressed panel.
void AddBevelBox(MeshBuilder& b, const Vector3& center, const Vector3& size, const Color& colour,
                 const engine::Quaternion& rotation, float bevel) {
    const Vector3 h = size * 0.5f;
    // The cut is held to 0.9 of the smallest half size, so the flat faces never shrink to nothing
    // or turn inside out. A panel 0.1 thick with a bevel of 0.08 has a half size of 0.05 and is
    // cut by 0.045.
    const float cut = std::fmin(bevel, 0.45f * std::fmin(h.x, std::fmin(h.y, h.z)) * 2.0f);
    // A zero or negative bevel, or a box with no thickness, would give only slivers, so it becomes
    // a plain box.
    if (cut <= 1e-4f) {
        b.AddBox(center, size, colour, rotation);
        return;
    }
    // `h` reaches the outer faces and `in` the rims where the flat parts end. Every point below
    // mixes the two.
    const Vector3 in = h - Vector3(cut);
    // Points are turned about the box's own centre and then moved; normals are only turned.
    const auto at = [&](const Vector3& p) { return center + rotation * p; };
    const auto turn = [&](const Vector3& n) { return rotation * n; };
    // The six faces, inset by the cut.
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            // The two axes that span the face: for a = 1 they are z and x.
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            Vector3 p[4];
            const float du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                p[k][a] = s * h[a];
                p[k][u] = du[k] * in[u];
                p[k][v] = dv[k] * in[v];
            }
            Vector3 n(0);
            n[a] = s;
            b.AddQuad(at(p[0]), at(p[1]), at(p[2]), at(p[3]), colour, turn(n));
        }
    // The twelve edges, between the faces they join.
    for (int a = 0; a < 3; ++a) {
        // Each pair of axes comes up once: a = 0 gives x and y with the edge along z, a = 1 gives
        // y and z along x, a = 2 gives z and x along y. With four sign choices each, that makes
        // twelve edges and no repeats.
        const int c = (a + 2) % 3, d = (a + 1) % 3;  // the edge runs along c, between faces a and d
        for (float sa : {-1.0f, 1.0f})
            for (float sd : {-1.0f, 1.0f}) {
                // p1 lies on the rim of face a and p2 on the rim of face d. Their copies q1 and q2
                // are then moved to the other end along c, which makes the four corners of the
                // strip.
                Vector3 p1(0), p2(0);
                p1[a] = sa * h[a];
                p1[d] = sd * in[d];
                p2[a] = sa * in[a];
                p2[d] = sd * h[d];
                Vector3 q1 = p1, q2 = p2;
                p1[c] = p2[c] = -in[c];
                q1[c] = q2[c] = in[c];
                Vector3 n(0);
                // The cut is the same on both axes, so the strip slopes at 45 degrees and (sa, sd)
                // is its exact direction.
                n[a] = sa;
                n[d] = sd;
                b.AddQuad(at(p1), at(q1), at(q2), at(p2), colour, turn(n));
            }
    }
    // The eight corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vector3 s(sx, sy, sz);
                // One corner's triangle, mirrored into the other seven by the signs in `s`. Its
                // points are those where the three neighbouring faces end, so no hole is left.
                b.AddTriangle(at(s * Vector3(h.x, in.y, in.z)), at(s * Vector3(in.x, h.y, in.z)),
                              at(s * Vector3(in.x, in.y, h.z)), colour, turn(s));
            }
}

// The collider boxes are not read here, so the parts and the boxes have to be kept in step in the
// vehicle's data.
MeshBuilder PartsBody(const VehicleTuning& t) {
    MeshBuilder b;
    for (const ModelPart& p : t.look.parts)
        AddBevelBox(b, p.center, p.size, t.look.ColourOf(p), engine::Math::EulerToQuaternion(p.rotation), p.bevel);
    return b;
}

// A single part is enough to replace the whole van body; the two are never mixed.
MeshBuilder BodyMesh(const VehicleTuning& t) { return t.look.parts.empty() ? VanBody(t) : PartsBody(t); }

// One tyre across the mount's x axis at `x`: tread and sidewalls, a rim and a hub nut.
void AddTyre(MeshBuilder& b, float x, const WheelTuning& w, const LookTuning& look) {
    const float r = w.wheelRadius, width = w.wheelWidth;
    b.AddCylinderX(Vector3(x, 0, 0), r, width, 20, look.tyre, look.tyre);
    // Each inner cylinder is a little wider than the one around it, so its ends show outside the
    // sidewall: the rim by 0.01 a side, the nut by 0.025. At equal widths the discs would lie in
    // one plane and flicker.
    b.AddCylinderX(Vector3(x, 0, 0), r * 0.6f, width + 0.02f, 16, look.hub, look.hub);
    b.AddCylinderX(Vector3(x, 0, 0), r * 0.18f, width + 0.05f, 8, look.trim, look.trim);
}

// The tyres of one mount: a single tyre, or a pair side by side on twin-tyred rear mounts.
MeshBuilder TyreMesh(const VehicleTuning& t, bool rear, float side) {
    MeshBuilder b;
    if (rear && t.look.twinRear) {
        // Half the distance between the pair's centres. Tyres 0.2 wide sit at 0.12 either side of
        // the mount, with 0.04 between them, and the mount stays in the middle.
        const float gap = t.wheel.wheelWidth * 0.5f + 0.02f;
        AddTyre(b, -side * gap, t.wheel, t.look);  // inboard
        AddTyre(b, side * gap, t.wheel, t.look);   // outboard
    } else {
        AddTyre(b, 0.0f, t.wheel, t.look);
    }
    return b;
}

GameObject* BuildMount(GameObject* root, const char* name, const Vector3& local, const VehicleTuning& t, bool rear) {
    GameObject* mount = GameObject::Create(name, &root->transform());
    mount->transform().SetLocalPosition(local);
    ApplyTuning(t.wheel, *mount->AddComponent<Wheel>());

    GameObject* tyre = GameObject::Create("Graphic", &mount->transform());
    AddMesh(tyre, [t, rear, side = local.x < 0 ? -1.0f : 1.0f] { return TyreMesh(t, rear, side); }, "Tyre");
    return mount;
}

}  // namespace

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
    AddMesh(looks, [t] { return BodyMesh(t); }, "VehicleBody");

    car->wheelFL = &BuildMount(root, "wheelFL", t.mounts.frontLeft, t, false)->transform();
    car->wheelFR = &BuildMount(root, "wheelFR", t.mounts.frontRight, t, false)->transform();
    car->wheelBL = &BuildMount(root, "wheelBL", t.mounts.backLeft, t, true)->transform();
    car->wheelBR = &BuildMount(root, "wheelBR", t.mounts.backRight, t, true)->transform();
    return root;
}

std::shared_ptr<engine::Material> GhostMaterial() {
    static std::weak_ptr<engine::Material> shared;
    if (auto m = shared.lock()) return m;
    // Unlit and blended: the vertex colours show through a pale blue veil.
    auto m = engine::Material::Create("Unlit/Transparent");
    m->name = "Ghost";
    m->SetColor(Color(0.75f, 0.9f, 1.0f, 0.42f));
    shared = m;
    return m;
}

GameObject* BuildGhostVehicle(const VehicleTuning& t, const Vector3& position, float headingDeg,
                              std::shared_ptr<const InputRecording> inputs) {
    GameObject* root = GameObject::Create("Ghost");
    root->transform().SetPosition(position);
    root->transform().SetRotation(engine::Math::AngleAxis(headingDeg, Vector3(0, 1, 0)));

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(t.body.mass);
    rb->SetDrag(t.body.drag);
    rb->SetAngularDrag(t.body.angularDrag);
    rb->SetIsolated(true);
    auto* body = root->AddComponent<engine::CompoundCollider>();
    for (const BodyBox& box : t.body.colliders) body->AddBox(box.center, box.size);

    auto* car = root->AddComponent<Car>();
    ApplyTuning(t.car, t.body, *car);
    root->AddComponent<GhostDriver>(std::move(inputs))->vanishAtEnd = true;

    GameObject* looks = GameObject::Create("Body", &root->transform());
    AddMesh(looks, [t] { return BodyMesh(t); }, "VehicleBody");
    car->wheelFL = &BuildMount(root, "wheelFL", t.mounts.frontLeft, t, false)->transform();
    car->wheelFR = &BuildMount(root, "wheelFR", t.mounts.frontRight, t, false)->transform();
    car->wheelBL = &BuildMount(root, "wheelBL", t.mounts.backLeft, t, true)->transform();
    car->wheelBR = &BuildMount(root, "wheelBR", t.mounts.backRight, t, true)->transform();

    // The player's wheels and the game's rays pass through it; its parts look see-through and
    // cast no shadow.
    std::vector<engine::Transform*> parts;
    root->GetComponentsInChildren<engine::Transform>(parts, true);
    for (engine::Transform* part : parts) {
        part->gameObject().SetLayer(engine::Physics::IgnoreRaycastLayer);
        if (auto* w = part->gameObject().GetComponent<Wheel>()) w->groundOnly = true;
        if (auto* r = part->gameObject().GetComponent<engine::MeshRenderer>()) {
            r->SetSharedMaterial(GhostMaterial());
            r->castShadows = false;
        }
    }
    return root;
}

// Height of a mount above the ground at rest, taking a spring that pushes with nothing at full
// reach and with suspensionForce when fully pressed, and four wheels that share the weight
// equally.
float RestDrop(const VehicleTuning& t) {
    const float ray = t.wheel.suspensionRange + t.wheel.wheelRadius;
    // With a mass of 2000, gravity 9.81 and a force of 10000, the load is 19620 / 40000 = 0.49. A
    // reach of 0.7 then leaves about 0.36. The floor of 1 prevents a division by zero.
    const float load = t.body.mass * std::fabs(engine::Physics::gravity().y) / (4.0f * std::fmax(1.0f, t.wheel.suspensionForce));
    // The limit of 0.9 keeps an overloaded vehicle at a tenth of its reach, above the ground.
    return ray * (1.0f - std::clamp(load, 0.0f, 0.9f));
}

GameObject* BuildVehicleModel(const VehicleTuning& t, engine::Transform* parent) {
    GameObject* root = GameObject::Create("Model" + std::to_string(t.index), parent);
    // Standing on y = 0: the mounts ride at their resting height.
    const float drop = RestDrop(t);
    GameObject* body = GameObject::Create("Body", &root->transform());
    body->transform().SetLocalPosition(Vector3(0, drop, 0));
    AddMesh(body, [t] { return BodyMesh(t); }, "VehicleBody");
    const struct {
        const char* name;
        Vector3 at;
        bool rear;
    } mounts[] = {{"wheelFL", t.mounts.frontLeft, false},
                  {"wheelFR", t.mounts.frontRight, false},
                  {"wheelBL", t.mounts.backLeft, true},
                  {"wheelBR", t.mounts.backRight, true}};
    for (const auto& m : mounts) {
        GameObject* tyre = GameObject::Create(m.name, &root->transform());
        tyre->transform().SetLocalPosition(m.at + Vector3(0, t.wheel.wheelRadius, 0) - Vector3(0, m.at.y, 0));
        AddMesh(tyre, [t, rear = m.rear, side = m.at.x < 0 ? -1.0f : 1.0f] { return TyreMesh(t, rear, side); }, "Tyre");
    }
    return root;
}

}  // namespace courier
