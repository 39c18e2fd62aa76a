// The pieces' shapes and colours: boxes, roofs, cylinders, cones and faceted blobs.
#include "content/SceneryKit.h"

#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace courier {

using engine::Color;
using engine::Vector3;
using Kind = CourseScenery::Kind;

namespace {

constexpr float kPi = engine::Math::PI;

// Mixes three integers into a repeatable value from 0 up to, but not including, 1: the low 16 bits
// over 65536 reach at most 65535/65536. The arithmetic is unsigned, so overflow simply wraps. The
// same inputs give the same number, which lets Blob work out a shared corner again for each facet
// that touches it.
float Hash(int a, int b, int c) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

Color Rgb(float r, float g, float b) { return Color(r, g, b, 1.0f); }
// Scales the three channels and sets alpha to 1. Nothing is clamped, so a factor above 1 can push
// a pale colour past 1: white at 0.95 times 1.075 gives about 1.02.
Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

// Wraps any variant round the palette, so callers may add offsets freely: variant 7 of 6 colours
// gives entry 1. The result refers to the palette entry itself, so the builders can hold it by
// reference.
template <std::size_t N>
const Color& Pick(const std::array<Color, N>& colours, int variant) {
    // The cast comes before the modulo, so a negative variant still lands inside the array, though
    // not by counting back from its end.
    return colours[static_cast<std::size_t>(variant) % N];
}

// The order in the palettes matters: a variant selects by position, and Build and BuildSimple use
// the same offsets. Moving or inserting a colour recolours existing pieces in both.
const std::array<Color, 6> kWalls{Rgb(0.95f, 0.93f, 0.86f), Rgb(0.93f, 0.82f, 0.62f), Rgb(0.72f, 0.38f, 0.30f),
                                  Rgb(0.66f, 0.78f, 0.86f), Rgb(0.96f, 0.86f, 0.46f), Rgb(0.70f, 0.80f, 0.64f)};
const std::array<Color, 3> kRoofs{Rgb(0.70f, 0.32f, 0.22f), Rgb(0.36f, 0.38f, 0.44f), Rgb(0.48f, 0.34f, 0.26f)};
const std::array<Color, 5> kAwnings{Rgb(0.85f, 0.22f, 0.20f), Rgb(0.18f, 0.50f, 0.78f), Rgb(0.20f, 0.62f, 0.36f),
                                    Rgb(0.95f, 0.62f, 0.15f), Rgb(0.60f, 0.30f, 0.66f)};
const std::array<Color, 4> kLeaves{Rgb(0.24f, 0.52f, 0.20f), Rgb(0.32f, 0.58f, 0.22f), Rgb(0.40f, 0.56f, 0.18f),
                                   Rgb(0.56f, 0.62f, 0.20f)};
const std::array<Color, 4> kHuts{Rgb(0.30f, 0.60f, 0.86f), Rgb(0.95f, 0.45f, 0.45f), Rgb(0.98f, 0.84f, 0.30f),
                                 Rgb(0.45f, 0.78f, 0.55f)};
const Color kGlass = Rgb(0.42f, 0.58f, 0.70f);
const Color kFrame = Rgb(0.96f, 0.96f, 0.94f);
const Color kDoor = Rgb(0.36f, 0.24f, 0.16f);
const Color kBark = Rgb(0.42f, 0.30f, 0.20f);
const Color kWood = Rgb(0.62f, 0.46f, 0.30f);
const Color kMetal = Rgb(0.55f, 0.57f, 0.60f);
const Color kDark = Rgb(0.16f, 0.17f, 0.19f);
const Color kWhite = Rgb(0.95f, 0.95f, 0.93f);
const Color kStraw = Rgb(0.86f, 0.74f, 0.40f);
const Color kStone = Rgb(0.56f, 0.55f, 0.52f);
const Color kOrange = Rgb(0.95f, 0.48f, 0.10f);

// Windows along a wall facing +z at depth z, `count` of them across `width`, at height y.
void Windows(MeshBuilder& b, float z, float width, float y, int count, float w = 1.1f, float h = 1.2f) {
    for (int i = 0; i < count; ++i) {
        // Cuts the wall into `count` equal bays and centres a window in each: 3 windows across 8
        // units give x = -2.67, 0 and 2.67. A count of zero adds nothing.
        const float x = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // The frame is 0.1 larger than the glass on every edge. Its front is at z + 0.03 and the
        // glass front at z + 0.06, so the two surfaces don't share a plane and fight for the same
        // pixels.
        SceneryKit::Box(b, Vector3(x, y, z), Vector3(w + 0.2f, h + 0.2f, 0.06f), kFrame);
        SceneryKit::Box(b, Vector3(x, y, z + 0.03f), Vector3(w, h, 0.06f), kGlass);
    }
}

// Like the other pieces with a front, the door side faces +z and the ground is y = 0.
void House(MeshBuilder& b, int v) {
    const Color& wall = Pick(kWalls, v);
    // Halving the variant makes the roof change every second house while the walls change every
    // time. Variants 0 to 5 thus give six different pairs, and 6 starts over with the first.
    const Color& roof = Pick(kRoofs, v / 2);
    SceneryKit::Box(b, Vector3(0, 2.6f, 0), Vector3(8.0f, 5.2f, 7.0f), wall);
    // Measured to suit Roof's insets: 8.6 less 0.3 at each end is 8.0, and 7.8 less 0.4 front and
    // back is 7.0, so the gables stand exactly on the walls while the slopes overhang them.
    SceneryKit::Roof(b, Vector3(0, 5.2f, 0), 8.6f, 7.8f, 2.8f, roof, wall);
    // The chimney starts inside the roof at y = 5.7 and ends at 7.9. The slope at its centre is
    // about 7.28 high, so some 0.6 shows above it, just under the ridge at 8.0.
    SceneryKit::Box(b, Vector3(2.4f, 6.8f, -1.0f), Vector3(0.8f, 2.2f, 0.8f), Shade(roof, 0.8f));
    SceneryKit::Box(b, Vector3(-1.8f, 1.1f, 3.52f), Vector3(1.2f, 2.2f, 0.06f), kDoor);
    Windows(b, 3.5f, 8.0f, 3.8f, 3);
    SceneryKit::Box(b, Vector3(1.8f, 1.5f, 3.5f), Vector3(1.3f, 1.2f, 0.06f), kGlass);
    // Mirrors one window onto both end walls. Its centre is 0.02 outside the wall plane at 4.0, so
    // most of the thin box stands proud of it.
    for (float side : {-1.0f, 1.0f})
        SceneryKit::Box(b, Vector3(side * 4.02f, 3.0f, 0), Vector3(0.06f, 1.2f, 1.6f), kGlass);
}

void Shop(MeshBuilder& b, int v) {
    const Color& wall = Pick(kWalls, v + 2);
    const Color& awning = Pick(kAwnings, v);
    SceneryKit::Box(b, Vector3(0, 2.5f, 0), Vector3(10.0f, 5.0f, 8.0f), wall);
    SceneryKit::Box(b, Vector3(0, 5.2f, 0), Vector3(10.3f, 0.4f, 8.3f), Shade(wall, 0.8f));
    SceneryKit::Box(b, Vector3(-1.5f, 1.4f, 4.02f), Vector3(6.0f, 2.2f, 0.06f), kGlass);
    SceneryKit::Box(b, Vector3(3.2f, 1.1f, 4.02f), Vector3(1.4f, 2.2f, 0.06f), kDoor);
    // A striped awning over the window, and the shop's board above it.
    for (int i = 0; i < 6; ++i) {
        // Centres of six stripes, each 1.5 wide, running from -4.5 to 4.5. That spans both the
        // window (-4.5 to 1.5) and the door (2.5 to 3.9).
        const float x = -4.5f + 1.5f * static_cast<float>(i) + 0.75f;
        const Color c = i % 2 ? kWhite : awning;
        // Each stripe falls from 3.0 at the wall to 2.5 at its front edge. The last vector is
        // close to the slope's normal and makes the upper side the visible one.
        b.AddQuad(Vector3(x - 0.75f, 3.0f, 4.0f), Vector3(x + 0.75f, 3.0f, 4.0f), Vector3(x + 0.75f, 2.5f, 5.4f),
                  Vector3(x - 0.75f, 2.5f, 5.4f), c, Vector3(0, 1, 0.4f));
    }
    SceneryKit::Box(b, Vector3(0, 4.0f, 4.1f), Vector3(7.0f, 1.0f, 0.2f), awning);
    // The white panel's back lies on the board's front at z = 4.2, so it stands out by its full
    // 0.04.
    SceneryKit::Box(b, Vector3(0, 4.0f, 4.22f), Vector3(5.6f, 0.5f, 0.04f), kWhite);
}

void Flats(MeshBuilder& b, int v) {
    const Color& wall = Pick(kWalls, v + 1);
    // Gives 4 to 6 floors for variants from zero up: variant 5 has 6 floors and walls 19.2 high.
    // BuildSimple repeats this sum, so a change here has to be made there too.
    const int floors = 4 + v % 3;
    const float h = 3.2f * static_cast<float>(floors);
    SceneryKit::Box(b, Vector3(0, h * 0.5f, 0), Vector3(12.0f, h, 10.0f), wall);
    SceneryKit::Box(b, Vector3(0, h + 0.25f, 0), Vector3(12.4f, 0.5f, 10.4f), Shade(wall, 0.75f));
    for (int f = 0; f < floors; ++f) {
        // Floor f starts at 3.2 * f, so its windows are centred 1.8 above the floor, a little over
        // the middle of the storey.
        const float y = 1.8f + 3.2f * static_cast<float>(f);
        Windows(b, 5.0f, 12.0f, y, 4, 1.6f, 1.4f);
        // Side windows: a band each side.
        for (float side : {-1.0f, 1.0f})
            SceneryKit::Box(b, Vector3(side * 6.02f, y, 0), Vector3(0.06f, 1.4f, 7.0f), kGlass);
    }
    // The door reaches x = 0.9 either way while the nearest window frames begin at 0.6. Its front
    // at z = 5.09 is ahead of the glass at 5.06, so the door covers that overlap.
    SceneryKit::Box(b, Vector3(0, 1.2f, 5.05f), Vector3(1.8f, 2.4f, 0.08f), kDoor);
}

void Tree(MeshBuilder& b, int v) {
    const Color& leaves = Pick(kLeaves, v);
    SceneryKit::Box(b, Vector3(0, 1.4f, 0), Vector3(0.45f, 2.8f, 0.45f), kBark);
    // The seed moves with the unwrapped variant, so trees 0 and 4 share a leaf colour but not a
    // shape. The crown's underside is near y = 1.8 and the trunk ends at 2.8, which hides the
    // trunk's top in the leaves.
    SceneryKit::Blob(b, Vector3(0, 4.0f, 0), Vector3(2.3f, 2.2f, 2.3f), leaves, 11 + v, 7, 4);
    SceneryKit::Blob(b, Vector3(0.9f, 5.1f, 0.4f), Vector3(1.4f, 1.3f, 1.4f), Shade(leaves, 1.12f), 23 + v, 6, 3);
}

void Pine(MeshBuilder& b, int v) {
    const Color leaves = Shade(Rgb(0.18f, 0.40f, 0.24f), 0.9f + 0.08f * static_cast<float>(v % 3));
    SceneryKit::Box(b, Vector3(0, 1.0f, 0), Vector3(0.4f, 2.0f, 0.4f), kBark);
    // The three cones overlap, each starting below the tip of the one under it: the first ends at
    // 5.0 and the second begins at 3.4. Each is also lighter than the last, so the tiers stay
    // distinct.
    SceneryKit::Cone(b, Vector3(0, 1.6f, 0), 2.4f, 3.4f, 8, leaves);
    SceneryKit::Cone(b, Vector3(0, 3.4f, 0), 1.9f, 3.0f, 8, Shade(leaves, 1.08f));
    SceneryKit::Cone(b, Vector3(0, 5.0f, 0), 1.3f, 2.8f, 8, Shade(leaves, 1.16f));
}

void Barn(MeshBuilder& b, int v) {
    const Color wall = v % 2 ? Rgb(0.55f, 0.40f, 0.28f) : Rgb(0.68f, 0.18f, 0.14f);
    SceneryKit::Box(b, Vector3(0, 3.0f, 0), Vector3(9.0f, 6.0f, 12.0f), wall);
    // The ridge along z here: the gable faces the road.
    MeshBuilder roof;
    // Roof puts its ridge along x, so the barn's length goes in as the width: 12.8 over walls 12
    // long, and 9.8 over walls 9 wide.
    SceneryKit::Roof(roof, Vector3(0, 6.0f, 0), 12.8f, 9.8f, 3.6f, Rgb(0.34f, 0.34f, 0.36f), wall);
    // The roof has a builder of its own so that the quarter turn affects it alone; Transform on
    // `b` would turn the walls and whatever the caller had added before.
    b.Append(roof, Vector3(0), engine::Math::AngleAxis(90.0f, Vector3(0, 1, 0)));
    SceneryKit::Box(b, Vector3(0, 2.2f, 6.02f), Vector3(4.0f, 4.4f, 0.06f), kWhite);
    SceneryKit::Box(b, Vector3(0, 2.2f, 6.06f), Vector3(3.4f, 3.8f, 0.06f), Shade(wall, 0.85f));
    // A diagonal brace as a single flat quad. It lies at z = 6.1, just ahead of the door panel's
    // front at 6.09.
    b.AddQuad(Vector3(-1.7f, 0.4f, 6.1f), Vector3(1.7f, 4.0f, 6.1f), Vector3(1.5f, 4.1f, 6.1f), Vector3(-1.9f, 0.5f, 6.1f),
              kWhite, Vector3(0, 0, 1));
}

void Silo(MeshBuilder& b, int v) {
    const Color c = v % 2 ? Rgb(0.78f, 0.80f, 0.82f) : Rgb(0.70f, 0.72f, 0.66f);
    SceneryKit::Cylinder(b, Vector3(0), 2.2f, 11.0f, 10, c, c);
    // Seed 0 keeps the dome smooth, and its 10 sides and 2.2 radius equal the cylinder's. Its
    // middle ring therefore meets the rim corner for corner at y = 11; its lower half is hidden
    // inside. Change the side counts and radii together.
    SceneryKit::Blob(b, Vector3(0, 11.0f, 0), Vector3(2.2f, 1.4f, 2.2f), Shade(c, 1.05f), 0, 10, 4);
    // Hoops at 2.8, 5.6 and 8.4, with a radius 0.05 larger than the wall so that they show outside
    // it.
    for (int i = 1; i < 4; ++i) SceneryKit::Cylinder(b, Vector3(0, 2.8f * static_cast<float>(i), 0), 2.25f, 0.15f, 10, kMetal, kMetal);
}

void Depot(MeshBuilder& b, int) {
    // The courier's warehouse: a long shed in the company's colours with loading doors.
    const Color wall = Rgb(0.90f, 0.90f, 0.88f);
    SceneryKit::Box(b, Vector3(0, 3.5f, 0), Vector3(22.0f, 7.0f, 12.0f), wall);
    SceneryKit::Roof(b, Vector3(0, 7.0f, 0), 22.6f, 12.6f, 1.6f, Rgb(0.35f, 0.38f, 0.42f), wall);
    SceneryKit::Box(b, Vector3(0, 6.2f, 6.02f), Vector3(22.0f, 0.9f, 0.06f), kOrange);
    for (int i = 0; i < 3; ++i) {
        // Door centres at -7, 0 and 7; each door is 4.2 wide, which leaves 2.8 of wall between
        // neighbours.
        const float x = -7.0f + 7.0f * static_cast<float>(i);
        SceneryKit::Box(b, Vector3(x, 2.2f, 6.02f), Vector3(4.2f, 4.4f, 0.06f), kMetal);
        for (int s = 0; s < 6; ++s)
            SceneryKit::Box(b, Vector3(x, 0.5f + 0.7f * static_cast<float>(s), 6.06f), Vector3(4.0f, 0.08f, 0.04f), Shade(kMetal, 0.8f));
    }
    SceneryKit::Box(b, Vector3(0, 0.3f, 8.0f), Vector3(22.0f, 0.6f, 4.0f), kStone);  // the loading dock
}

void Hut(MeshBuilder& b, int v) {
    const Color& c = Pick(kHuts, v);
    SceneryKit::Box(b, Vector3(0, 1.4f, 0), Vector3(2.6f, 2.8f, 2.6f), c);
    for (int i = 0; i < 4; ++i)
        SceneryKit::Box(b, Vector3(-1.0f + 0.66f * static_cast<float>(i), 1.4f, 1.31f), Vector3(0.18f, 2.8f, 0.04f), kWhite);
    SceneryKit::Roof(b, Vector3(0, 2.8f, 0), 3.0f, 3.0f, 1.2f, kWhite, c);
    // The door's front at z = 1.36 is ahead of the stripes at 1.33, so it covers the two middle
    // stripes up to y = 1.95.
    SceneryKit::Box(b, Vector3(0, 1.0f, 1.34f), Vector3(0.9f, 1.9f, 0.04f), Shade(c, 0.7f));
}

void Boat(MeshBuilder& b, int v) {
    const Color hull = Pick(kAwnings, v);
    // A tapered hull, a deck, a mast and a sail.
    b.AddQuad(Vector3(-1.1f, 0.6f, -3.0f), Vector3(1.1f, 0.6f, -3.0f), Vector3(0.7f, -0.2f, -2.6f), Vector3(-0.7f, -0.2f, -2.6f),
              hull, Vector3(0, 0, -1));
    // One pass for each side of the hull. `side` mirrors the points and also goes into the outward
    // vectors; mirroring reverses the order of the corners, and the outward vector is what keeps
    // both sides facing out.
    for (float side : {-1.0f, 1.0f}) {
        b.AddQuad(Vector3(side * 1.1f, 0.6f, -3.0f), Vector3(side * 1.1f, 0.6f, 1.8f), Vector3(side * 0.7f, -0.2f, 1.6f),
                  Vector3(side * 0.7f, -0.2f, -2.6f), hull, Vector3(side, -0.3f, 0));
        b.AddTriangle(Vector3(side * 1.1f, 0.6f, 1.8f), Vector3(0, 0.6f, 3.4f), Vector3(0, -0.2f, 2.8f), hull, Vector3(side, 0, 1));
        b.AddTriangle(Vector3(side * 1.1f, 0.6f, 1.8f), Vector3(0, -0.2f, 2.8f), Vector3(side * 0.7f, -0.2f, 1.6f), hull,
                      Vector3(side, -0.3f, 0.5f));
    }
    b.AddQuad(Vector3(-1.1f, 0.6f, -3.0f), Vector3(-1.1f, 0.6f, 1.8f), Vector3(1.1f, 0.6f, 1.8f), Vector3(1.1f, 0.6f, -3.0f), kWood,
              Vector3(0, 1, 0));
    b.AddTriangle(Vector3(-1.1f, 0.6f, 1.8f), Vector3(1.1f, 0.6f, 1.8f), Vector3(0, 0.6f, 3.4f), kWood, Vector3(0, 1, 0));
    SceneryKit::Box(b, Vector3(0, 3.4f, 0.4f), Vector3(0.12f, 5.6f, 0.12f), kWood);
    // The sail has no thickness, so the same triangle is added twice with opposite outward
    // vectors, giving each side its own face and normal.
    b.AddTriangle(Vector3(0, 1.2f, -2.2f), Vector3(0, 6.0f, 0.3f), Vector3(0, 1.2f, 0.3f), kWhite, Vector3(1, 0, 0));
    b.AddTriangle(Vector3(0, 1.2f, -2.2f), Vector3(0, 6.0f, 0.3f), Vector3(0, 1.2f, 0.3f), kWhite, Vector3(-1, 0, 0));
}

void Fence(MeshBuilder& b, int v) {
    // Six units of fence along x: white pickets in town, rails in the country.
    const Color c = v % 2 ? kWood : kWhite;
    if (v % 2) {
        // Posts stand at -3, -1, 1 and 3, so two pieces set 6 units apart along x have their end
        // posts in the same place.
        for (int i = 0; i < 4; ++i) SceneryKit::Box(b, Vector3(-3.0f + 2.0f * static_cast<float>(i), 0.6f, 0), Vector3(0.16f, 1.2f, 0.16f), c);
        SceneryKit::Box(b, Vector3(0, 1.0f, 0), Vector3(6.2f, 0.14f, 0.08f), c);
        SceneryKit::Box(b, Vector3(0, 0.55f, 0), Vector3(6.2f, 0.14f, 0.08f), c);
    } else {
        // Pickets run from -2.75 to 2.75 in steps of 0.5. A next piece 6 units on starts at 3.25,
        // so the spacing carries across the join.
        for (int i = 0; i < 12; ++i)
            SceneryKit::Box(b, Vector3(-2.75f + 0.5f * static_cast<float>(i), 0.5f, 0), Vector3(0.12f, 1.0f, 0.06f), c);
        SceneryKit::Box(b, Vector3(0, 0.7f, -0.05f), Vector3(6.0f, 0.1f, 0.05f), c);
    }
}

void Lamp(MeshBuilder& b, int) {
    SceneryKit::Box(b, Vector3(0, 2.8f, 0), Vector3(0.16f, 5.6f, 0.16f), kDark);
    // The arm reaches towards +z, so a lamp has to be turned with that side to whatever it should
    // light.
    SceneryKit::Box(b, Vector3(0, 5.55f, 0.55f), Vector3(0.1f, 0.1f, 1.2f), kDark);
    SceneryKit::Box(b, Vector3(0, 5.4f, 1.1f), Vector3(0.4f, 0.2f, 0.6f), Rgb(0.98f, 0.95f, 0.75f));
}

}  // namespace

void SceneryKit::Box(MeshBuilder& b, const Vector3& center, const Vector3& size, const Color& c, float yawDeg) {
    // The yaw is in degrees about the vertical axis through the box's own centre. A box that has
    // to tilt goes to AddBox directly, as the rotor blades do.
    b.AddBox(center, size, c, engine::Math::AngleAxis(yawDeg, Vector3(0, 1, 0)));
}

// Two slopes meeting in a ridge along x, `h` above `base`, closed by a triangle at each end. `w`
// and `d` measure the slopes with their overhang, not the walls beneath. `d` must not be zero,
// since the gable height divides by half of it.
void SceneryKit::Roof(MeshBuilder& b, const Vector3& base, float w, float d, float h, const Color& roof, const Color& gable) {
    const float x = w * 0.5f, z = d * 0.5f;
    const Vector3 r0 = base + Vector3(-x, h, 0), r1 = base + Vector3(x, h, 0);
    // (0, z, h) is at right angles to the slope, whose upward direction is (0, h, -z): the
    // products cancel.
    b.AddQuad(base + Vector3(-x, 0, z), base + Vector3(x, 0, z), r1, r0, roof, Vector3(0, z, h));
    b.AddQuad(base + Vector3(-x, 0, -z), r0, r1, base + Vector3(x, 0, -z), Shade(roof, 0.9f), Vector3(0, z, -h));
    // The gables are set in from the edges of the slopes by fixed amounts, so those edges show as
    // eaves. Callers choose `w` and `d` with these two numbers in mind.
    const float gx = x - 0.3f, gz = z - 0.4f;
    // Scaling the height by gz / z keeps the gable's edges parallel to the slopes and below them.
    // For the house that is 2.8 * 3.5 / 3.9, about 2.51 against a ridge of 2.8; at full height the
    // tip would touch the ridge.
    b.AddTriangle(base + Vector3(-gx, 0, -gz), base + Vector3(-gx, 0, gz), base + Vector3(-gx, h * gz / z, 0), gable, Vector3(-1, 0, 0));
    b.AddTriangle(base + Vector3(gx, 0, -gz), base + Vector3(gx, 0, gz), base + Vector3(gx, h * gz / z, 0), gable, Vector3(1, 0, 0));
}

// Adds a wall and a top but no bottom face, so the lower end should rest on something or be out of
// sight. Use at least 3 sides.
void SceneryKit::Cylinder(MeshBuilder& b, const Vector3& base, float radius, float height, int sides, const Color& side,
                          const Color& cap) {
    const Vector3 top = base + Vector3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        // p0 + p1 points through the middle of the facet, away from the axis. Even facets are 8%
        // darker, so the edges stay visible in flat light; an even number of sides keeps the
        // pattern unbroken where the ring closes.
        b.AddQuad(base + p0, base + p1, top + p1, top + p0, Shade(side, 0.92f + 0.08f * static_cast<float>(i % 2)), p0 + p1);
        b.AddTriangle(top, top + p0, top + p1, cap, Vector3(0, 1, 0));
    }
}

// Unlike Cylinder this also closes the underside, in a darker shade, because cones such as the
// pine's tiers can be seen from below.
void SceneryKit::Cone(MeshBuilder& b, const Vector3& base, float radius, float height, int sides, const Color& c) {
    const Vector3 apex = base + Vector3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        // The slope's normal leans out by `height` for every `radius` up, so tall thin cones face
        // mostly sideways. It takes at least 3 sides and a radius above zero: with 2 sides the
        // opposite points cancel and leave no direction to normalise.
        const Vector3 out = glm::normalize(p0 + p1) * height + Vector3(0, radius, 0);
        b.AddTriangle(base + p0, base + p1, apex, Shade(c, 0.9f + 0.1f * static_cast<float>(i % 2)), out);
        b.AddTriangle(base + p0, base + p1, base, Shade(c, 0.7f), Vector3(0, -1, 0));
    }
}

// A sphere stretched by `radii` and cut into `rings` bands from bottom to top, with its corners
// pushed in or out by a hash of the seed. Seed 0 leaves it smooth. Needs at least 2 rings and 3
// sides.
void SceneryKit::Blob(MeshBuilder& b, const Vector3& center, const Vector3& radii, const Color& c, int seed, int sides, int rings) {
    // Gives corner s of level r. Level 0 is the bottom pole and level `rings` the top one. Facets
    // that meet ask for the same r and s and get the same point, so the surface has no gaps.
    const auto P = [&](int r, int s) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi * 0.5f;
        // The modulo makes corner `sides` the same as corner 0, here and in the hash, so the last
        // column closes onto the first.
        const float th = 2.0f * kPi * static_cast<float>(s % sides) / static_cast<float>(sides);
        // Ranges from 0.85 to just under 1.15 of the radius.
        const float rough = seed ? 0.85f + 0.3f * Hash(seed, r, s % sides) : 1.0f;
        // The poles stay unroughened: all columns meet there, and a different factor for each
        // would pull the tip apart. It also fixes the total height, whatever the seed.
        const float k = (r == 0 || r == rings) ? 1.0f : rough;
        return center + Vector3(std::cos(phi) * std::cos(th) * radii.x * k, std::sin(phi) * radii.y * k,
                                std::cos(phi) * std::sin(th) * radii.z * k);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const Vector3 a = P(r, s), bb = P(r, s + 1), cc = P(r + 1, s + 1), d = P(r + 1, s);
            const Vector3 out = (a + bb + cc + d) * 0.25f - center;
            // Lightens from 0.86 at the bottom towards the top: with 4 rings the highest band gets
            // 0.86 + 0.165. Odd columns add 0.05 so that neighbouring facets differ.
            const Color shade = Shade(c, 0.86f + 0.22f * (static_cast<float>(r) / static_cast<float>(rings)) +
                                             0.05f * static_cast<float>(s % 2));
            // At the poles two of the four corners fall together, a with bb at the bottom and cc
            // with d at the top, so those bands take one triangle in place of a quad with an empty
            // half.
            if (r == 0) b.AddTriangle(a, cc, d, shade, out);
            else if (r == rings - 1) b.AddTriangle(a, bb, d, shade, out);
            else b.AddQuad(a, bb, cc, d, shade, out);
        }
}

// Adds to whatever `b` already holds, around the piece's own origin; placing it is up to the
// caller. There is no default case, so a Kind not listed here adds nothing.
void SceneryKit::Build(Kind kind, int v, MeshBuilder& b) {
    switch (kind) {
        case Kind::House: House(b, v); break;
        case Kind::Shop: Shop(b, v); break;
        case Kind::Flats: Flats(b, v); break;
        case Kind::Tree: Tree(b, v); break;
        case Kind::Pine: Pine(b, v); break;
        case Kind::Bush: Blob(b, Vector3(0, 0.7f, 0), Vector3(1.3f, 0.9f, 1.2f), Pick(kLeaves, v + 1), 5 + v, 7, 4); break;
        case Kind::Lamp: Lamp(b, v); break;
        case Kind::Fence: Fence(b, v); break;
        case Kind::Hedge:
            Box(b, Vector3(0, 0.75f, 0), Vector3(6.0f, 1.5f, 1.2f), Pick(kLeaves, v));
            // A slightly smaller, lighter slab, half sunk into the hedge, that brings its top to
            // 1.56.
            Box(b, Vector3(0, 1.5f, 0), Vector3(5.8f, 0.12f, 1.0f), Shade(Pick(kLeaves, v), 1.1f));
            break;
        case Kind::Barn: Barn(b, v); break;
        case Kind::Silo: Silo(b, v); break;
        case Kind::Hay: {
            // A round bale on its side.
            MeshBuilder bale;
            // Centred on the origin, from -0.65 to 0.65, so that the turn onto its side leaves it
            // centred along x. Raising it by its radius of 0.8 then rests it on the ground.
            Cylinder(bale, Vector3(0, -0.65f, 0), 0.8f, 1.3f, 10, kStraw, Shade(kStraw, 0.85f));
            b.Append(bale, Vector3(0, 0.8f, 0), engine::Math::AngleAxis(90.0f, Vector3(0, 0, 1)));
            break;
        }
        case Kind::Rock: Blob(b, Vector3(0, 0.5f, 0), Vector3(1.6f, 1.1f, 1.3f), Shade(kStone, 0.9f + 0.05f * static_cast<float>(v % 4)), 31 + v, 7, 4); break;
        case Kind::Hill: {
            // A broad grassy dome, sunk a little so its foot meets the ground.
            const Color grass = Pick(kLeaves, v + 2);
            // The top is at -3 + 15 = 12 for every variant, because Blob leaves its poles
            // unroughened.
            Blob(b, Vector3(0, -3.0f, 0), Vector3(40.0f, 15.0f, 34.0f), Shade(grass, 1.05f), 41 + v, 12, 6);
            break;
        }
        case Kind::Hut: Hut(b, v); break;
        case Kind::Boat: Boat(b, v); break;
        case Kind::Depot: Depot(b, v); break;
    }
}

// The same kinds from far fewer triangles, at nearly the same size and with the same colour
// choices as Build. When a size, colour or offset changes there, change it here as well, or the
// two forms of a piece no longer match.
void SceneryKit::BuildSimple(Kind kind, int v, MeshBuilder& b) {
    switch (kind) {
        case Kind::House:
            Box(b, Vector3(0, 2.6f, 0), Vector3(8.0f, 5.2f, 7.0f), Pick(kWalls, v));
            Roof(b, Vector3(0, 5.2f, 0), 8.6f, 7.8f, 2.8f, Pick(kRoofs, v / 2), Pick(kWalls, v));
            break;
        case Kind::Shop: Box(b, Vector3(0, 2.7f, 0), Vector3(10.3f, 5.4f, 8.3f), Pick(kWalls, v + 2)); break;
        case Kind::Flats: {
            // Folds the roof slab into the one box: variant 0 gives 12.8 + 0.5 = 13.3, the full
            // version's total height.
            const float h = 3.2f * static_cast<float>(4 + v % 3) + 0.5f;
            Box(b, Vector3(0, h * 0.5f, 0), Vector3(12.0f, h, 10.0f), Pick(kWalls, v + 1));
            break;
        }
        case Kind::Tree:
            Box(b, Vector3(0, 1.4f, 0), Vector3(0.45f, 2.8f, 0.45f), kBark);
            // One smooth crown stands in for the two rough ones, moved slightly towards the
            // smaller one.
            Blob(b, Vector3(0.3f, 4.4f, 0.1f), Vector3(2.5f, 2.5f, 2.4f), Pick(kLeaves, v), 0, 5, 3);
            break;
        case Kind::Pine:
            Box(b, Vector3(0, 1.0f, 0), Vector3(0.4f, 2.0f, 0.4f), kBark);
            // One cone covers all three tiers, from 1.6 to 7.8, the height of the full pine's tip.
            Cone(b, Vector3(0, 1.6f, 0), 2.4f, 6.2f, 5, Shade(Rgb(0.18f, 0.40f, 0.24f), 0.9f + 0.08f * static_cast<float>(v % 3)));
            break;
        case Kind::Bush: Blob(b, Vector3(0, 0.7f, 0), Vector3(1.3f, 0.9f, 1.2f), Pick(kLeaves, v + 1), 0, 5, 3); break;
        case Kind::Lamp: Box(b, Vector3(0, 2.8f, 0), Vector3(0.16f, 5.6f, 0.16f), kDark); break;
        case Kind::Fence: Box(b, Vector3(0, 0.55f, 0), Vector3(6.0f, 1.1f, 0.08f), v % 2 ? kWood : kWhite); break;
        case Kind::Hedge: Box(b, Vector3(0, 0.78f, 0), Vector3(6.0f, 1.56f, 1.2f), Pick(kLeaves, v)); break;
        case Kind::Barn: {
            const Color wall = v % 2 ? Rgb(0.55f, 0.40f, 0.28f) : Rgb(0.68f, 0.18f, 0.14f);
            Box(b, Vector3(0, 3.0f, 0), Vector3(9.0f, 6.0f, 12.0f), wall);
            MeshBuilder roof;
            Roof(roof, Vector3(0, 6.0f, 0), 12.8f, 9.8f, 3.6f, Rgb(0.34f, 0.34f, 0.36f), wall);
            b.Append(roof, Vector3(0), engine::Math::AngleAxis(90.0f, Vector3(0, 1, 0)));
            break;
        }
        case Kind::Silo: {
            const Color c = v % 2 ? Rgb(0.78f, 0.80f, 0.82f) : Rgb(0.70f, 0.72f, 0.66f);
            // The extra unit of height stands in for the dome, which reaches 12.4 in the full
            // version.
            Cylinder(b, Vector3(0), 2.2f, 12.0f, 6, c, c);
            break;
        }
        case Kind::Hay: {
            MeshBuilder bale;
            Cylinder(bale, Vector3(0, -0.65f, 0), 0.8f, 1.3f, 6, kStraw, Shade(kStraw, 0.85f));
            b.Append(bale, Vector3(0, 0.8f, 0), engine::Math::AngleAxis(90.0f, Vector3(0, 0, 1)));
            break;
        }
        case Kind::Rock: Blob(b, Vector3(0, 0.5f, 0), Vector3(1.6f, 1.1f, 1.3f), Shade(kStone, 0.9f + 0.05f * static_cast<float>(v % 4)), 0, 5, 3); break;
        case Kind::Hill: Blob(b, Vector3(0, -3.0f, 0), Vector3(40.0f, 15.0f, 34.0f), Shade(Pick(kLeaves, v + 2), 1.05f), 41 + v, 8, 4); break;
        case Kind::Hut:
            Box(b, Vector3(0, 1.4f, 0), Vector3(2.6f, 2.8f, 2.6f), Pick(kHuts, v));
            Roof(b, Vector3(0, 2.8f, 0), 3.0f, 3.0f, 1.2f, kWhite, Pick(kHuts, v));
            break;
        case Kind::Boat: Box(b, Vector3(0, 0.3f, 0), Vector3(2.0f, 0.8f, 5.6f), Pick(kAwnings, v)); break;
        case Kind::Depot:
            Box(b, Vector3(0, 3.5f, 0), Vector3(22.0f, 7.0f, 12.0f), Rgb(0.90f, 0.90f, 0.88f));
            Roof(b, Vector3(0, 7.0f, 0), 22.6f, 12.6f, 1.6f, Rgb(0.35f, 0.38f, 0.42f), Rgb(0.90f, 0.90f, 0.88f));
            break;
    }
}

// Appends boxes, as centre and full size, without clearing `out`. Each centre is at half its box's
// height, so the boxes stand on y = 0; keep that when changing a height. No variant comes in, so a
// kind has one box for all its variants.
void SceneryKit::Solids(Kind kind, std::vector<Solid>& out) {
    switch (kind) {
        case Kind::House: out.push_back({Vector3(0, 3.5f, 0), Vector3(8.0f, 7.0f, 7.0f)}); break;
        case Kind::Shop: out.push_back({Vector3(0, 2.7f, 0), Vector3(10.0f, 5.4f, 8.0f)}); break;
        // One height for all blocks of flats: 16 units, or five storeys of 3.2.
        case Kind::Flats: out.push_back({Vector3(0, 8.0f, 0), Vector3(12.0f, 16.0f, 10.0f)}); break;
        // Trees and pines are solid at the trunk only; the leaves take no part.
        case Kind::Tree: out.push_back({Vector3(0, 1.5f, 0), Vector3(0.6f, 3.0f, 0.6f)}); break;
        case Kind::Pine: out.push_back({Vector3(0, 1.5f, 0), Vector3(0.6f, 3.0f, 0.6f)}); break;
        case Kind::Lamp: out.push_back({Vector3(0, 2.8f, 0), Vector3(0.25f, 5.6f, 0.25f)}); break;
        case Kind::Fence: out.push_back({Vector3(0, 0.6f, 0), Vector3(6.0f, 1.2f, 0.2f)}); break;
        case Kind::Hedge: out.push_back({Vector3(0, 0.75f, 0), Vector3(6.0f, 1.5f, 1.2f)}); break;
        case Kind::Barn: out.push_back({Vector3(0, 4.0f, 0), Vector3(9.0f, 8.0f, 12.0f)}); break;
        case Kind::Silo: out.push_back({Vector3(0, 6.0f, 0), Vector3(4.0f, 12.0f, 4.0f)}); break;
        case Kind::Hay: out.push_back({Vector3(0, 0.8f, 0), Vector3(1.3f, 1.6f, 1.6f)}); break;
        case Kind::Rock: out.push_back({Vector3(0, 0.6f, 0), Vector3(2.6f, 1.2f, 2.2f)}); break;
        case Kind::Hut: out.push_back({Vector3(0, 1.6f, 0), Vector3(2.6f, 3.2f, 2.6f)}); break;
        case Kind::Depot: out.push_back({Vector3(0, 4.0f, 0), Vector3(22.0f, 8.0f, 12.0f)}); break;
        // These kinds leave `out` as it was, so a caller must be ready for a piece with no boxes.
        case Kind::Bush:
        case Kind::Hill:
        case Kind::Boat: break;
    }
}

// Builds the mesh for a kind on the first request and hands out that same one afterwards, so a
// change made to it through one holder shows for all of them.
std::shared_ptr<engine::Mesh> SceneryKit::ObstacleMesh(CourseObstacle::Kind kind) {
    using OK = CourseObstacle::Kind;
    // Indexed by the enum's numeric value, which must stay below 7. Adding an obstacle kind means
    // enlarging this array as well as adding a case. The array keeps its own reference, so the
    // meshes outlive the callers' copies.
    static std::shared_ptr<engine::Mesh> meshes[7];
    auto& m = meshes[static_cast<int>(kind)];
    if (m) return m;
    MeshBuilder b;
    const Vector3 size = ObstacleSize(kind);
    switch (kind) {
        case OK::Cone:
            Box(b, Vector3(0, 0.04f, 0), Vector3(0.6f, 0.08f, 0.6f), kDark);
            Cone(b, Vector3(0, 0.08f, 0), 0.26f, 0.82f, 10, kOrange);
            // The cone's radius is about 0.15 at the band's lower edge and less above it, so 0.17
            // keeps the whole band outside.
            Cylinder(b, Vector3(0, 0.42f, 0), 0.17f, 0.12f, 10, kWhite, kWhite);
            break;
        case OK::Barrier:
            for (float x : {-1.0f, 1.0f}) Box(b, Vector3(x, 0.5f, 0), Vector3(0.1f, 1.0f, 0.5f), kMetal);
            for (int i = 0; i < 6; ++i)
                Box(b, Vector3(-1.0f + 0.4f * static_cast<float>(i) + 0.2f, 0.85f, 0), Vector3(0.4f, 0.35f, 0.08f),
                    i % 2 ? kWhite : Rgb(0.86f, 0.14f, 0.12f));
            Box(b, Vector3(0, 1.06f, 0), Vector3(0.16f, 0.08f, 0.16f), kOrange);
            break;
        case OK::Crates:
            Box(b, Vector3(0, 0.45f, 0), Vector3(1.6f, 0.9f, 1.5f), kWood);
            Box(b, Vector3(0, 0.45f, 0.76f), Vector3(1.4f, 0.1f, 0.04f), Shade(kWood, 0.7f));
            Box(b, Vector3(0.2f, 1.25f, -0.1f), Vector3(1.0f, 0.7f, 1.0f), Shade(kWood, 1.1f));
            break;
        case OK::Car: {
            const Color paint = Rgb(0.20f, 0.42f, 0.72f);
            Box(b, Vector3(0, 0.65f, 0), Vector3(1.9f, 0.7f, 4.2f), paint);
            // The cabin starts at y = 0.945, inside the body that ends at 1.0, so no gap shows
            // between them.
            Box(b, Vector3(0, 1.22f, -0.3f), Vector3(1.7f, 0.55f, 2.2f), kGlass);
            Box(b, Vector3(0, 1.52f, -0.3f), Vector3(1.72f, 0.06f, 2.0f), paint);
            for (float x : {-0.82f, 0.82f})
                for (float z : {-1.35f, 1.35f}) b.AddCylinderX(Vector3(x, 0.34f, z), 0.34f, 0.26f, 10, kDark, kMetal);
            for (float x : {-0.6f, 0.6f}) Box(b, Vector3(x, 0.72f, 2.11f), Vector3(0.35f, 0.18f, 0.04f), Rgb(1, 0.96f, 0.8f));
            break;
        }
        case OK::HayBale:
            Box(b, Vector3(0, 0.8f, 0), size, kStraw);
            for (float y : {0.5f, 1.1f}) Box(b, Vector3(0, y, 0), Vector3(1.62f, 0.05f, 1.62f), Shade(kStraw, 0.7f));
            break;
        case OK::Rock: Blob(b, Vector3(0, 0.55f, 0), Vector3(0.95f, 0.7f, 0.9f), kStone, 7, 7, 4); break;
        case OK::Barrel:
            Cylinder(b, Vector3(0), 0.4f, 1.1f, 10, Rgb(0.15f, 0.42f, 0.70f), kMetal);
            for (float y : {0.3f, 0.8f}) Cylinder(b, Vector3(0, y, 0), 0.41f, 0.06f, 10, kMetal, kMetal);
            break;
    }
    m = b.ToMesh("Obstacle");
    return m;
}

void SceneryKit::TurbineTower(MeshBuilder& b) {
    Cylinder(b, Vector3(0), 0.7f, kTurbineHub, 8, kWhite, kWhite);
    // The housing reaches 0.25 below the tower's top, which hides the join.
    Box(b, Vector3(0, kTurbineHub + 0.4f, -0.6f), Vector3(1.3f, 1.3f, 3.0f), kWhite);
}

// Built around the origin with the axle along z, apart from the tower, so it can be spun by
// turning about z.
void SceneryKit::TurbineRotor(MeshBuilder& b) {
    Blob(b, Vector3(0), Vector3(0.55f, 0.55f, 0.8f), kWhite, 0, 8, 4);
    for (int i = 0; i < 3; ++i) {
        const engine::Quaternion turn = engine::Math::AngleAxis(120.0f * static_cast<float>(i), Vector3(0, 0, 1));
        // AddBox turns a box about its own centre, so the centre has to be turned as well. Each
        // blade runs from 0.2 to 10.2 along its own direction, starting inside the hub, which is
        // 0.55 in radius.
        b.AddBox(turn * Vector3(0, 5.2f, 0.1f), Vector3(0.75f, 10.0f, 0.12f), kWhite, turn);
    }
}

void SceneryKit::LighthouseTower(MeshBuilder& b) {
    // Five straight sections, each 0.18 narrower than the one below, suggest a taper: radii from
    // 2.1 down to 1.38. They end at 5 * 2.8 = 14.0, where the gallery begins, so a change in their
    // number or height moves everything above.
    for (int i = 0; i < 5; ++i)
        Cylinder(b, Vector3(0, 2.8f * static_cast<float>(i), 0), 2.1f - 0.18f * static_cast<float>(i), 2.8f, 10,
                 i % 2 ? Rgb(0.85f, 0.15f, 0.12f) : kWhite, kWhite);
    Cylinder(b, Vector3(0, 14.0f, 0), 1.6f, 0.3f, 10, kDark, kDark);
    Cylinder(b, Vector3(0, 14.3f, 0), 1.0f, 2.2f, 10, Rgb(0.95f, 0.92f, 0.70f), kDark);
    Cone(b, Vector3(0, 16.5f, 0), 1.3f, 1.2f, 10, Rgb(0.85f, 0.15f, 0.12f));
}

void SceneryKit::LighthouseLamp(MeshBuilder& b) {
    Box(b, Vector3(0), Vector3(0.9f, 0.5f, 0.9f), Rgb(1.0f, 0.95f, 0.55f));
    // Each beam starts at the lamp's face, 2.2 - 1.75 = 0.45, and ends 3.95 out. Both lie along z
    // through the origin, so turning about y sweeps them round.
    Box(b, Vector3(0, 0, 2.2f), Vector3(0.25f, 0.25f, 3.5f), Rgb(1.0f, 0.92f, 0.45f));
    Box(b, Vector3(0, 0, -2.2f), Vector3(0.25f, 0.25f, 3.5f), Rgb(1.0f, 0.92f, 0.45f));
}

void SceneryKit::Water(const CourseWater& water, MeshBuilder& out) {
    // One colour throughout: neighbouring outlines overlap at the same height, and would flicker
    // where their colours differed.
    const auto& o = water.outline;
    // Fewer than three points enclose no area, and the fan below would have no triangle to make.
    if (o.size() < 3) return;
    const Color sea = Rgb(0.20f, 0.47f, 0.66f);
    // A fan from the first point: 5 points give 3 triangles. This fills the outline correctly if
    // it is convex. The outline's y becomes the world's z, and the upward vector makes the surface
    // face up whichever way round the points run.
    for (std::size_t i = 1; i + 1 < o.size(); ++i)
        out.AddTriangle(Vector3(o[0].x, 0.06f, o[0].y), Vector3(o[i].x, 0.06f, o[i].y), Vector3(o[i + 1].x, 0.06f, o[i + 1].y),
                        sea, Vector3(0, 1, 0));
}

}  // namespace courier
