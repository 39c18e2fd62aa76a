// The low-poly pieces courses are dressed with: scenery, obstacles, props' heads and the delivery loads.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "content/CourseData.h"
#include "content/MeshBuilder.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace courier {

// Every piece is built in its own frame: standing on the origin, its front towards +z, one unit a
// world unit. Meshes shared by many objects are built once per run.
class SceneryKit {
public:
    // A solid part of a piece, for its collider: local centre, full size and turn about y.
    struct Solid {
        engine::Vector3 center{0};
        engine::Vector3 size{1};
        float yaw = 0.0f;
    };

    // Scenery, by kind and colour scheme; merged into a course's static meshes.
    static void Build(CourseScenery::Kind kind, int variant, MeshBuilder& out);
    // The same piece in a few boxes and coarse shapes: its shadow caster, and what is drawn of it far
    // away (windows, doors, pickets and facets left out).
    static void BuildSimple(CourseScenery::Kind kind, int variant, MeshBuilder& out);
    // Its solid parts (none for hills, boats and the like, which nothing reaches).
    static void Solids(CourseScenery::Kind kind, std::vector<Solid>& out);

    // An obstacle's mesh, shared by every obstacle of its kind; its collider is ObstacleSize.
    static std::shared_ptr<engine::Mesh> ObstacleMesh(CourseObstacle::Kind kind);

    // The props' masts and turning heads. Heads turn about their own origin.
    static void TurbineTower(MeshBuilder& out);
    static void TurbineRotor(MeshBuilder& out);
    static void LighthouseTower(MeshBuilder& out);
    static void LighthouseLamp(MeshBuilder& out);
    static constexpr float kTurbineHub = 22.0f;    // height of the rotor's hub
    static constexpr float kLighthouseLamp = 15.5f;  // height of the lamp

    // Water: a convex outline on the ground.
    static void Water(const CourseWater& water, MeshBuilder& out);

    // Helpers the pieces are made of.
    static void Box(MeshBuilder& b, const engine::Vector3& center, const engine::Vector3& size, const engine::Color& c,
                    float yawDeg = 0.0f);
    // A pitched roof over a w (x) by d (z) base at height y; the ridge runs along x, h above the base.
    static void Roof(MeshBuilder& b, const engine::Vector3& base, float w, float d, float h, const engine::Color& roof,
                     const engine::Color& gable);
    static void Cylinder(MeshBuilder& b, const engine::Vector3& base, float radius, float height, int sides,
                         const engine::Color& side, const engine::Color& cap);
    static void Cone(MeshBuilder& b, const engine::Vector3& base, float radius, float height, int sides, const engine::Color& c);
    // A faceted ellipsoid; `seed` roughens it (0 keeps it smooth).
    static void Blob(MeshBuilder& b, const engine::Vector3& center, const engine::Vector3& radii, const engine::Color& c,
                     int seed = 0, int sides = 8, int rings = 5);
};

}  // namespace courier
