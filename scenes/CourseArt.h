// One course file made ready to build: its geometry and the meshes every build of it shares.
#pragma once

#include "engine/render/Mesh.h"
#include "scenes/CourseGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace courier {

// Kept per course file for the whole run, so loading a level again (or another level on the same
// course) builds no mesh and reads no file.
class CourseArt {
public:
    // The art of a course file (a full path). A missing file is logged and `fallback` (also a full
    // path) stands in; a bad one is logged field by field by the course reader.
    static std::shared_ptr<const CourseArt> Get(const std::string& path, const std::string& fallback);
    static void ClearCache();

    std::shared_ptr<const CourseGeometry> geometry;
    std::string source;  // the file it came from

    std::shared_ptr<engine::Mesh> ground, road, markings, gate, tape, tyre, mast, rotor, board, parcel, conveyors;
    // The road's triangles, for its collider; the grass is flat, so a box stands for it (rays
    // meet a box for far less than a triangle tree).
    std::vector<engine::Vector3> roadVertices;
    std::vector<std::uint32_t> roadIndices;
    engine::Vector3 groundCenter{0}, groundSize{0};

private:
    void Make();
};

}  // namespace courier
