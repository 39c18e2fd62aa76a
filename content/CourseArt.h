// One course file made ready to build: its geometry and the meshes every build of it shares.
#pragma once

#include "engine/physics/CompoundCollider.h"
#include "engine/render/Mesh.h"
#include "content/CourseGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace courier {

// The last kCached course files used are kept, so a retry, or the driving screen switching on the
// course it was built around, builds no mesh and reads no file; older ones are let go (a phone
// can't hold the sixty courses' meshes for courses the player left).
class CourseArt {
public:
    static constexpr std::size_t kCached = 2;
    // The road is sampled finely in bumps and curves, sparsely on flat straights (CourseGeometry).
    static constexpr float kStep = 0.5f;
    static constexpr float kCoarseStep = 4.0f;

    // The art of a course file (a full path). A missing file is logged and `fallback` (also a full
    // path) stands in; a bad one is logged field by field by the course reader. So does the
    // fallback for a course that can't be driven (see FindCourseFault), with one line naming the
    // file and its fault. `slot` names where the file was asked for ("vehicles[0].levels[3]").
    static std::shared_ptr<const CourseArt> Get(const std::string& path, const std::string& fallback,
                                                const std::string& slot = "");
    static void ClearCache();
    // What the kept courses hold in memory: their meshes' vertex data and the road's triangles.
    static std::size_t cachedBytes();
    static std::size_t cachedCount();

    std::shared_ptr<const CourseGeometry> geometry;
    std::string source;  // the file it came from

    // Grass, road and markings cut into squares (MeshBuilder::ToTiles), so the pieces out of view
    // or beyond the draw distance are left out; drawn in that order, each layer over the last.
    std::vector<std::shared_ptr<engine::Mesh>> ground, road, markings;
    // Per grass piece, one flat quad over the same square: all that a piece wholly in the fog shows.
    std::vector<std::shared_ptr<engine::Mesh>> groundFar;
    std::shared_ptr<engine::Mesh> gate, tape, tyre, mast, rotor, board, parcel, conveyors;
    // The road's triangles, for its collider; the grass is flat, so a box stands for it (rays
    // meet a box for far less than a triangle tree).
    std::vector<engine::Vector3> roadVertices;
    std::vector<std::uint32_t> roadIndices;
    engine::Vector3 groundCenter{0}, groundSize{0};

    // The static scenery merged by square of ground, each with its solid parts (world space), so
    // the renderer leaves out the squares it doesn't see.
    struct SceneryTile {
        std::shared_ptr<engine::Mesh> mesh;
        std::shared_ptr<engine::Mesh> simple;  // the same pieces simplified: shadow caster and far detail
        std::vector<engine::CompoundCollider::Box> solids;
    };
    std::vector<SceneryTile> scenery;
    std::shared_ptr<engine::Mesh> water, bridges;  // null when the course has none
    // The tall props' masts and heads, shared by every course.
    std::shared_ptr<engine::Mesh> turbineTower, turbineRotor, lighthouse, lighthouseLamp;
    std::vector<engine::CompoundCollider::Box> exitBoxes, railings;
    // Why the file named was refused and the fallback stands in; empty when it wasn't.
    std::string fault;

private:
    void Make();
    void MakeScenery();
    // The meshes made for this course alone (not the shared props' nor the tiles' simple forms), in
    // the order Make makes them.
    std::vector<std::shared_ptr<engine::Mesh>> OwnMeshes() const;
    // Gives each of them a source, so the renderer can let its CPU copy go once uploaded, and the
    // tiles' simple forms one each, letting them go until first drawn.
    void KeepSources();
    std::vector<std::vector<int>> tileItems_;  // each tile's pieces (layout.scenery), until KeepSources
};

}  // namespace courier
