// One physics step of the testdrive van (Car + four Wheels + the world step) against btRaycastVehicle with
// the same ground mesh, mass, centre of mass, inertia, ray length and step, both at full throttle in a line.
#include "bench/BenchEngine.h"
#include "bench/Figures.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetPath.h"
#include "engine/store/PlayerPrefs.h"
#include "game/FreshStart.h"
#include "game/SteeringControl.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/Car.h"
#include "vehicle/Wheel.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
// Both models take the same 0.02 s step, so the 150 warm-up steps in Run come to 3 s of driving.
constexpr float kStep = 0.02f;
// Both vehicles are moved back by kWrapZ, speed kept, once past kWrapAt (checked every 1,000 steps,
// at most 800 units apart, so neither reaches the strip's end at z = 3,100).
constexpr float kWrapZ = 1400.0f;
// A vehicle found at z = 1,600 goes back to z = 200, which is still on the strip, as the strip
// begins at z = -100.
constexpr float kWrapAt = 1500.0f;

struct Ground {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
};

// A flat strip 120 wide and 3,200 long in 10-unit cells: 7,680 triangles.
const Ground& SharedGround() {
    // Built on the first call and then kept, so both models drive over exactly the same vertices
    // and triangles.
    static const Ground g = [] {
        Ground out;
        const int nx = 12, nz = 320;
        // Both loops include their upper bound, because 12 cells need 13 points across: 13 x 321 =
        // 4,173 vertices, row by row, with x from -60 to 60 and z from -100 to 3,100.
        for (int j = 0; j <= nz; ++j)
            for (int i = 0; i <= nx; ++i)
                out.vertices.emplace_back(-60.0f + 10.0f * static_cast<float>(i), 0.0f, -100.0f + 10.0f * static_cast<float>(j));
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                // Corners a and b lie on the near edge of the cell, c and d on the far one. For j
                // = 1, i = 2 they are 15, 16, 28 and 29. Both triangles are wound so that their
                // normals point up; swapping two indices would turn that face over.
                const std::uint32_t a = static_cast<std::uint32_t>(j * (nx + 1) + i), b = a + 1,
                                    c = a + static_cast<std::uint32_t>(nx + 1), d = c + 1;
                out.indices.insert(out.indices.end(), {a, c, d, a, d, b});
            }
        return out;
    }();
    return g;
}

const courier::VehicleTuning& Van() {
    // The catalog is static because the tuning is handed out by reference and must outlive every
    // rig.
    static const courier::VehicleCatalog catalog = courier::VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    return catalog.Get(0);
}

// The height at which four springs, each pushing in proportion to how far its ray is shortened,
// carry the weight. With mass 1,000, force 4,905 and a ray of 0.5, the shortened share is 9,810 /
// 19,620 = 0.5, so the result is 0.25 + 0.02 = 0.27. Starting there spares the warm-up a long drop
// or bounce.
float RestHeight(const courier::VehicleTuning& t) {
    const float ray = t.wheel.suspensionRange + t.wheel.wheelRadius;
    return ray * (1.0f - t.body.mass * 9.81f / (4.0f * t.wheel.suspensionForce)) + 0.02f;
}

// ---- ours: the game's own objects on the engine's physics ----

struct OurVan {
    OurVan() {
        courier::StartFresh({bench::BenchEngine::Quiet});
        engine::PlayerPrefs::SetInt("GameControl", 0);
        engine::PlayerPrefs::SetFloat("SteeringSensitivity", 2.5f);
        engine::SceneManager::Register("bench-vehicle", [] {
            const Ground& g = SharedGround();
            engine::GameObject::Create("Ground")->AddComponent<engine::MeshCollider>()->SetMesh(g.vertices, g.indices);
            engine::GameObject::Create("scriptObject")->AddComponent<courier::gameplay>();
            engine::GameObject* ui = engine::GameObject::Create("controlsUI");
            ui->AddComponent<courier::controls>();
            engine::GameObject::Create("btnSteering", &ui->transform())->AddComponent<courier::SteeringControl>();
            courier::BuildVehicle(Van(), Vector3(0, RestHeight(Van()), 0), 0.0f);
        });
        engine::SceneManager::LoadSceneNow("bench-vehicle");
        // The objects are looked up by name after the load, so these names have to match the ones
        // the vehicle is built with.
        engine::GameObject* v = engine::GameObject::Find("Player0");
        root = &v->transform();
        car = v->GetComponent<courier::Car>();
        body = v->GetComponent<engine::Rigidbody>();
        for (const char* m : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"})
            wheels.push_back(root->Find(m)->gameObject().GetComponent<courier::Wheel>());
        // Set once and left on: this is the full throttle for the whole run.
        engine::GameObject::Find("controlsUI")->GetComponent<courier::controls>()->isAccelerate = true;
        engine::FrameLoop::RunFrame(0.0f);  // Start: centre of mass, driven wheels
    }
    // The scene goes first, while the physics that its colliders and bodies use is still up.
    ~OurVan() {
        engine::SceneManager::Reset();
        engine::Physics::Shutdown();
    }
    // What the engine runs in one fixed step for this vehicle.
    void Step() {
        // The step is driven by hand instead of through FrameLoop, so that the timing holds only
        // the car, its wheels and the world step. The scripts run before Physics::Step, so the
        // forces they add count in this same step, and the fixed-step flag is up only while they
        // run.
        engine::Time::state().deltaTime = kStep;
        engine::Time::state().inFixedTimeStep = true;
        car->FixedUpdate();
        for (courier::Wheel* w : wheels) w->FixedUpdate();
        engine::Time::state().inFixedTimeStep = false;
        engine::Physics::Step(kStep);
    }
    // Only the position changes. The strip is flat and even, so the van meets the same ground at
    // the new place and its speed carries on.
    void Wrap() {
        const Vector3 p = root->position();
        if (p.z > kWrapAt) root->SetPosition(p - Vector3(0, 0, kWrapZ));
    }
    float speed() const { return glm::length(body->velocity()); }

    // These point into the loaded scene and own nothing; they are no longer valid once the
    // destructor has reset the scene.
    engine::Transform* root = nullptr;
    courier::Car* car = nullptr;
    engine::Rigidbody* body = nullptr;
    std::vector<courier::Wheel*> wheels;
};

// ---- Bullet's own raycast vehicle, set up to match ----

struct BulletVan {
    // The inertia is taken from our own body and not worked out from the boxes, so that both
    // chassis resist turning alike.
    BulletVan(const Vector3& inertia) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Without this Bullet refreshes the bounds of every object on each step, the unmoving
        // ground included.
        world.setForceUpdateAllAabbs(false);

        const Ground& g = SharedGround();
        // Bullet reads the mesh through the pointers set below and makes no copy. Both vectors are
        // therefore members, filled before their data() is taken, and must not grow or go while
        // the shape lives.
        vertices.reserve(g.vertices.size() * 3);
        for (const Vector3& v : g.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices.assign(g.indices.begin(), g.indices.end());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(g.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        meshArray.addIndexedMesh(part, PHY_INTEGER);
        groundShape = std::make_unique<btBvhTriangleMeshShape>(&meshArray, true);
        // Mass 0 makes the ground a static body.
        groundBody = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundShape.get()));
        world.addRigidBody(groundBody.get());

        // The same boxes, shifted so the centre of mass is the body's origin.
        const courier::VehicleTuning& t = Van();
        // A Bullet body's origin is its centre of mass, so the boxes, the start position and the
        // wheel mounts all have this offset applied. A box centred at y = 0.8 with the centre of
        // mass at 0.3 sits at 0.5.
        com = t.body.centerOfMass;
        for (const courier::BodyBox& b : t.body.colliders) {
            // btBoxShape takes half extents, hence the 0.5. The compound shape does not own its
            // children, so the vector keeps them alive.
            boxes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btTransform local;
            local.setIdentity();
            local.setOrigin(btVector3(b.center.x - com.x, b.center.y - com.y, b.center.z - com.z));
            chassisShape.addChildShape(local, boxes.back().get());
        }
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(com.x, RestHeight(t) + com.y, com.z));
        motion = std::make_unique<btDefaultMotionState>(start);
        btRigidBody::btRigidBodyConstructionInfo info(t.body.mass, motion.get(), &chassisShape,
                                                     btVector3(inertia.x, inertia.y, inertia.z));
        chassis = std::make_unique<btRigidBody>(info);
        // Keeps the chassis from being put to sleep, which would make its steps cheaper than a
        // driven van's.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setDamping(t.body.drag, t.body.angularDrag);
        world.addRigidBody(chassis.get());

        // Spring and damper per unit of chassis mass, as btRaycastVehicle scales them by it.
        const float rayLength = t.wheel.suspensionRange + t.wheel.wheelRadius;
        // Dividing by the ray length turns the force at full compression into force per unit of
        // travel: 9,000 over a ray of 0.6 is 15,000, and for a mass of 1,500 the stiffness is 10.
        tuning.m_suspensionStiffness = t.wheel.suspensionForce / rayLength / t.body.mass;
        tuning.m_suspensionCompression = t.wheel.suspensionDamp / t.body.mass;
        tuning.m_suspensionDamping = t.wheel.suspensionDamp / t.body.mass;
        // Bullet wants this one in centimetres: a range of 0.3 becomes 30.
        tuning.m_maxSuspensionTravelCm = t.wheel.suspensionRange * 100.0f;
        tuning.m_frictionSlip = 1.5f;
        tuning.m_maxSuspensionForce = 100000.0f;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Right, up and forward are the x, y and z axes, so forward runs along the strip.
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        // The front pair has to come first: i < 2 marks the front wheels here and picks the driven
        // axle in Step.
        const Vector3 mounts[4] = {t.mounts.frontLeft, t.mounts.frontRight, t.mounts.backLeft, t.mounts.backRight};
        for (int i = 0; i < 4; ++i) {
            const Vector3 m = mounts[i] - com;
            vehicle->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              t.wheel.suspensionRange, t.wheel.wheelRadius, tuning, i < 2);
        }
        driveFront = t.car.frontWheelDrive;
        driveRear = t.car.rearWheelDrive;
        topSpeed = t.car.maxMotorSpeed;
    }
    // Everything is taken out of the world before the members are destroyed, so the world is never
    // left with pointers to bodies or a vehicle that are gone.
    ~BulletVan() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        world.removeRigidBody(groundBody.get());
    }
    void Step() {
        // Full throttle up to the van's top speed, as its motor would give.
        const float force = std::fabs(vehicle->getCurrentSpeedKmHour()) / 3.6f < topSpeed ? 60.0f : 0.0f;
        // The force is chosen again on every step, since it drops to 0 at top speed. Bullet
        // reports km/h, so a top speed of 36 is reached at a reading of 129.6.
        for (int i = 0; i < 4; ++i) vehicle->applyEngineForce(((i < 2) ? driveFront : driveRear) ? force : 0.0f, i);
        // With 0 substeps Bullet takes one step of exactly the length given, without saving up
        // time or interpolating, so one call is one step as in OurVan.
        world.stepSimulation(kStep, 0);
    }
    void Wrap() {
        // Bullet keeps the pose in three places: the body, its interpolation transform and the
        // motion state. All three move together, or a later step could still work from the old
        // place.
        btTransform tr = chassis->getWorldTransform();
        if (tr.getOrigin().z() <= kWrapAt) return;
        tr.setOrigin(tr.getOrigin() - btVector3(0, 0, kWrapZ));
        chassis->setWorldTransform(tr);
        chassis->setInterpolationWorldTransform(tr);
        motion->setWorldTransform(tr);
    }
    float speed() const { return chassis->getLinearVelocity().length(); }

    // Declaration order matters from here to world: each object is built from the ones above it,
    // and C++ destroys them in reverse. The bodies and the vehicle come after world and so go
    // before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> groundBody;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    btCompoundShape chassisShape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    Vector3 com{0};
    bool driveFront = false, driveRear = true;
    float topSpeed = 36.0f;
};

// Both models warm up for 3 s, then every iteration is one physics step; every 1,000 steps (untimed)
// the vehicle is moved back along the strip with its speed kept.
template <class Rig>
void Run(benchmark::State& state, Rig& rig) {
    for (int i = 0; i < 150; ++i) rig.Step();
    int n = 0;
    float speedSum = 0;
    long speedSamples = 0;
    for (auto _ : state) {
        rig.Step();
        // The speed is read before the move, with the clock stopped, so neither adds to the step's
        // time.
        if (++n == 1000) {
            state.PauseTiming();
            speedSum += rig.speed();
            ++speedSamples;
            rig.Wrap();
            n = 0;
            state.ResumeTiming();
        }
    }
    // A short run of under 1,000 steps has no samples, so it reports its last speed instead. The
    // counter shows whether the two models were driving at like speeds.
    state.counters["speed"] = speedSamples ? speedSum / static_cast<float>(speedSamples) : rig.speed();
}

Vector3 g_inertia{0};

void BM_OurVanStep(benchmark::State& state) {
    OurVan van;
    g_inertia = van.body->inertiaTensor();
    Run(state, van);
}

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    // Zero means that our van has not run yet, as when a filter picks only this benchmark. The
    // probe lives just for this block, so its scene and physics are gone before Bullet is timed.
    if (g_inertia == Vector3(0)) {
        OurVan probe;
        g_inertia = probe.body->inertiaTensor();
    }
    BulletVan van(g_inertia);
    Run(state, van);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::BenchEngine benchEngine;
    constexpr int kRounds = 9;
    for (int i = 0; i < kRounds; ++i) {
        // Each round registers the same two names again, so the collected results hold one list of
        // times per name, in round order.
        benchmark::RegisterBenchmark("BM_OurVanStep", BM_OurVanStep)->Unit(benchmark::kMicrosecond)->MinTime(0.25);
        benchmark::RegisterBenchmark("BM_BulletRaycastVehicleStep", BM_BulletRaycastVehicleStep)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.25);
    }
    // The rounds alternate between the two models, so a busy spell on the shared machine slows the
    // two rounds of a pair alike: the ratio is the median of the pairs' ratios, and each model's
    // time the median of its rounds.
    const auto seconds = bench::RunAndCollect(argc, argv);
    const auto ours = seconds.find("BM_OurVanStep");
    const auto bullet = seconds.find("BM_BulletRaycastVehicleStep");
    // A filter can leave one model out, and pairing by index needs lists of equal length.
    if (ours == seconds.end() || bullet == seconds.end() ||
        ours->second.size() != bullet->second.size()) {
        std::fprintf(stderr, "bench_vehicle: both models must run the same rounds for the ratio\n");
        return 1;
    }
    std::vector<double> ratios;
    // Round i of ours is divided by round i of Bullet's: 30 us against 20 us gives 1.5.
    for (std::size_t i = 0; i < ours->second.size(); ++i) ratios.push_back(ours->second[i] / bullet->second[i]);
    bench::PrintFigure("vehicle-step-ratio", bench::Median(ratios), "x");
    bench::PrintFigure("vehicle-step-ours", bench::Median(ours->second) * 1e6, "us");
    bench::PrintFigure("vehicle-step-bullet", bench::Median(bullet->second) * 1e6, "us");
    return bench::FailedRuns() ? 1 : 0;
}
