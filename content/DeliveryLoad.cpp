// The loads: cardboard parcels with tape, slatted crates and straps; teddies, blocks, a ball and balloons.
#include "content/DeliveryLoad.h"

#include "engine/render/Mesh.h"
#include "content/MeshBuilder.h"
#include "content/SceneryKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace courier {

using engine::Color;
using engine::Vector3;

namespace {

// Builds the load that stands on a vehicle's roof and keeps each finished mesh in a cache.
// DeliveryLoadMesh limits its inputs, looks for a mesh under the same key and, on a miss, has
// Adult or Kids lay out pieces such as Parcel, Crate and Teddy in one MeshBuilder. The layouts are
// centred on the origin with the roof at y = 0, x across and z along. They take their variety from
// the loop counters rather than from chance, so a mesh rebuilt later from its data source gets the
// same layout.
Color Rgb(float r, float g, float b) { return Color(r, g, b, 1.0f); }

const Color kCard[] = {Rgb(0.74f, 0.55f, 0.34f), Rgb(0.80f, 0.62f, 0.40f), Rgb(0.68f, 0.50f, 0.30f)};
const Color kTape = Rgb(0.92f, 0.86f, 0.66f);
const Color kLabel = Rgb(0.96f, 0.96f, 0.94f);
const Color kCrate = Rgb(0.66f, 0.50f, 0.30f);
const Color kSlat = Rgb(0.52f, 0.38f, 0.22f);
const Color kStrap = Rgb(0.90f, 0.42f, 0.10f);
const Color kToys[] = {Rgb(0.95f, 0.30f, 0.42f), Rgb(0.28f, 0.62f, 0.95f), Rgb(1.0f, 0.80f, 0.18f),
                       Rgb(0.40f, 0.80f, 0.40f), Rgb(0.70f, 0.42f, 0.90f), Rgb(1.0f, 0.55f, 0.20f)};

// A parcel: a box with a tape band over its top and a label on a side.
void Parcel(MeshBuilder& b, const Vector3& at, const Vector3& size, int shade) {
    // `at` is the middle of the parcel's underside, so the box is raised by half its height.
    // `shade` must not be negative, as it picks the card colour by remainder.
    b.AddBox(at + Vector3(0, size.y * 0.5f, 0), size, kCard[shade % 3]);
    // The tape is 0.01 thick and raised by half of that, so it lies on the lid rather than in the
    // same plane, where the two faces would flicker. The label below stands off its side the same
    // way.
    b.AddBox(at + Vector3(0, size.y + 0.005f, 0), Vector3(size.x + 0.01f, 0.01f, size.z * 0.22f), kTape);
    b.AddBox(at + Vector3(size.x * 0.2f, size.y * 0.55f, size.z * 0.5f + 0.005f), Vector3(size.x * 0.3f, size.y * 0.25f, 0.01f), kLabel);
}

// A wooden crate: a box with darker slats round it.
void Crate(MeshBuilder& b, const Vector3& at, const Vector3& size) {
    b.AddBox(at + Vector3(0, size.y * 0.5f, 0), size, kCrate);
    // The slats are 0.03 wider than the box, so they stand out by 0.015 on each side.
    for (float y : {0.15f, 0.5f, 0.85f})
        b.AddBox(at + Vector3(0, size.y * y, 0), Vector3(size.x + 0.03f, size.y * 0.09f, size.z + 0.03f), kSlat);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f})
            b.AddBox(at + Vector3(size.x * x, size.y * 0.5f, size.z * z), Vector3(0.07f, size.y + 0.02f, 0.07f), kSlat);
}

void Adult(MeshBuilder& b, int vehicle, float w, float l) {
    // Columns across and rows along the roof; the bigger vehicles carry crates under the parcels.
    const int across = vehicle == 0 ? 2 : 3, along = vehicle == 0 ? 2 : vehicle == 1 ? 3 : 4;
    // One cell of the grid. Pieces are sized as a fraction of it, which leaves gaps between
    // neighbours.
    const float cw = w / static_cast<float>(across), cl = l / static_cast<float>(along);
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < along; ++j) {
            // The centre of cell i, j: with w = 2 and two columns, cw is 1 and the columns stand
            // at x = -0.5 and 0.5.
            const Vector3 at(-w * 0.5f + cw * (static_cast<float>(i) + 0.5f), 0, -l * 0.5f + cl * (static_cast<float>(j) + 0.5f));
            // A fixed number for each cell that varies size and shade. Cell (1, 1) gives 10, so
            // the parcel has height 0.43 and the second card colour.
            const int k = i * 7 + j * 3;
            // Crates take every other cell, as on a chessboard; vehicle 0 gets parcels only.
            if (vehicle > 0 && (i + j) % 2 == 0) {
                Crate(b, at, Vector3(cw * 0.9f, 0.55f + 0.1f * static_cast<float>(vehicle), cl * 0.9f));
            } else {
                const float h = 0.35f + 0.08f * static_cast<float>(k % 3);
                Parcel(b, at, Vector3(cw * (0.8f - 0.05f * static_cast<float>(k % 2)), h, cl * (0.78f - 0.06f * static_cast<float>(k % 3))), k);
            }
        }
    // A second layer of parcels in the middle, and the straps that hold it all down.
    const int top = vehicle + 1;
    for (int j = 0; j < top; ++j) {
        // Spreads the layer from -0.3 l to 0.3 l. A single parcel goes in the middle, which also
        // avoids dividing by top - 1 = 0. The base height clears the layer below: for vehicle 1
        // the crate posts end at 0.66 and this starts at 0.72.
        const float z = -l * 0.3f + (top > 1 ? 0.6f * l * static_cast<float>(j) / static_cast<float>(top - 1) : 0.3f * l);
        Parcel(b, Vector3(0.08f * static_cast<float>(j % 2), 0.62f + 0.1f * static_cast<float>(vehicle), z),
               Vector3(w * 0.38f, 0.32f, std::min(0.7f, cl * 0.7f)), j + 1);
    }
    for (int j = 0; j < along; ++j) {
        const float z = -l * 0.5f + cl * (static_cast<float>(j) + 0.5f);
        b.AddBox(Vector3(0, 0.62f + 0.1f * static_cast<float>(vehicle), z + cl * 0.3f), Vector3(w + 0.04f, 0.02f, 0.08f), kStrap);
    }
}

void Teddy(MeshBuilder& b, const Vector3& at, const Color& fur) {
    SceneryKit::Blob(b, at + Vector3(0, 0.28f, 0), Vector3(0.24f, 0.28f, 0.2f), fur, 0, 8, 5);
    SceneryKit::Blob(b, at + Vector3(0, 0.68f, 0.02f), Vector3(0.19f, 0.18f, 0.17f), fur, 0, 8, 5);
    for (float x : {-0.14f, 0.14f}) {
        SceneryKit::Blob(b, at + Vector3(x, 0.84f, 0), Vector3(0.07f, 0.07f, 0.04f), fur, 0, 6, 3);
        SceneryKit::Blob(b, at + Vector3(x * 1.5f, 0.34f, 0.06f), Vector3(0.07f, 0.14f, 0.07f), fur, 0, 6, 3);
    }
    SceneryKit::Blob(b, at + Vector3(0, 0.64f, 0.17f), Vector3(0.08f, 0.06f, 0.05f), Rgb(0.95f, 0.88f, 0.75f), 0, 6, 3);
    b.AddBox(at + Vector3(0, 0.52f, 0.1f), Vector3(0.22f, 0.05f, 0.12f), Rgb(0.85f, 0.15f, 0.2f));  // a bow tie
}

void Kids(MeshBuilder& b, int vehicle, float w, float l) {
    // Toy blocks in a row, a ball and a teddy; the bigger vehicles bring more of everything.
    const int blocks = 3 + 2 * vehicle;
    for (int i = 0; i < blocks; ++i) {
        // Three to a row at -0.38 w, 0 and 0.38 w; the whole-number division i / 3 below picks the
        // row. Block 4 is the middle one of the second row.
        const float x = -w * 0.38f + w * 0.76f * static_cast<float>(i % 3) / 2.0f;
        const float z = -l * 0.35f + 0.45f * static_cast<float>(i / 3);
        const float s = 0.32f;
        b.AddBox(Vector3(x, s * 0.5f, z), Vector3(s, s, s), kToys[i % 6]);
        b.AddBox(Vector3(x, s * 0.5f, z + s * 0.5f + 0.005f), Vector3(s * 0.5f, s * 0.5f, 0.01f), Rgb(1, 1, 1));
    }
    SceneryKit::Blob(b, Vector3(w * 0.25f, 0.28f, l * 0.1f), Vector3(0.28f, 0.28f, 0.28f), kToys[(vehicle + 2) % 6], 0, 10, 6);
    Teddy(b, Vector3(-w * 0.2f, 0, l * 0.2f), Rgb(0.62f, 0.42f, 0.24f));
    if (vehicle > 0) Teddy(b, Vector3(w * 0.22f, 0, l * 0.38f), Rgb(0.88f, 0.72f, 0.48f));
    // Balloons on strings, high above the roof.
    const int balloons = 3 + vehicle;
    for (int i = 0; i < balloons; ++i) {
        const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(balloons);
        // The strings start on a small ellipse near the roof and lean outwards by 0.3 at the top,
        // which keeps the balloons apart. Their heights step through 0.8, 1.02 and 1.24.
        const Vector3 anchor(w * 0.15f * std::cos(a), 0.1f, -l * 0.1f + l * 0.15f * std::sin(a));
        const float h = 0.8f + 0.22f * static_cast<float>(i % 3);
        const Vector3 top = anchor + Vector3(0.3f * std::cos(a), h, 0.3f * std::sin(a));
        const Vector3 mid = (anchor + top) * 0.5f, d = top - anchor;
        const float len = glm::length(d);
        // The cross product of two unit vectors is as long as the sine of the angle between them,
        // so its length gives the lean and its direction the axis to turn about. A rise of 0.8
        // with 0.3 sideways leans about 20.6 degrees. `len` can't be zero, since each string rises
        // at least 0.8.
        const Vector3 axis = glm::cross(Vector3(0, 1, 0), d / len);
        // Rounding can push the sine just past 1, where asin would return NaN.
        const float lean = std::asin(std::min(1.0f, glm::length(axis))) * engine::Math::Rad2Deg;
        // An upright string has no axis to normalise, so it keeps the identity rotation (w comes
        // first).
        const engine::Quaternion tilt = glm::length(axis) > 1e-5f ? engine::Math::AngleAxis(lean, glm::normalize(axis))
                                                                  : engine::Quaternion(1, 0, 0, 0);
        b.AddBox(mid, Vector3(0.02f, len, 0.02f), Rgb(0.95f, 0.95f, 0.95f), tilt);
        SceneryKit::Blob(b, top + Vector3(0, 0.26f, 0), Vector3(0.24f, 0.3f, 0.24f), kToys[(i + 1) % 6], 0, 8, 6);
    }
}

}  // namespace

std::shared_ptr<engine::Mesh> DeliveryLoadMesh(int vehicle, bool kids, const Vector3& roof) {
    // The map shares ownership of the meshes, so they last as long as the program even when no
    // scene uses them.
    static std::map<std::tuple<int, bool, int, int>, std::shared_ptr<engine::Mesh>> cache;
    vehicle = std::clamp(vehicle, 0, 2);
    const float w = std::clamp(roof.x * 0.85f, 0.8f, 3.0f), l = std::clamp(roof.z * 0.8f, 0.8f, 8.0f);
    // Sizes are cut to hundredths, so widths of 1.701 and 1.709 share one mesh, built at whichever
    // size was asked for first.
    const auto key = std::make_tuple(vehicle, kids, static_cast<int>(w * 100.0f), static_cast<int>(l * 100.0f));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Captures by value because the mesh's data source keeps a copy of this lambda and calls it
    // after this function has returned.
    const auto make = [vehicle, kids, w, l] {
        MeshBuilder b;
        if (kids) Kids(b, vehicle, w, l);
        else Adult(b, vehicle, w, l);
        return b.ToMesh(kids ? "KidsLoad" : "Parcels");
    };
    auto mesh = make();
    // Most loads are never drawn (the other vehicles', the other mode's): each waits for its first
    // draw without its data, and lets it go once uploaded.
    mesh->SetDataSource([make](const engine::Mesh& self) { self.RestoreData(std::move(*make())); });
    // Only after the data source is set: it is what brings the released data back.
    mesh->ReleaseUploadedData();
    cache.emplace(key, mesh);
    return mesh;
}

}  // namespace courier
