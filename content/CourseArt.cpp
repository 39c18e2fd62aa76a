// Course art: geometry from the course file and the meshes built once from it.
#include "content/CourseArt.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Assets.h"
#include "content/CourseCheck.h"
#include "content/MeshBuilder.h"
#include "content/SceneryKit.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace courier {

using engine::Color;
using engine::Vector3;

namespace {

// Most recently used last.
std::vector<std::pair<std::string, std::shared_ptr<CourseArt>>>& Cache() {
    // Each entry is keyed by the path that was asked for, which need not be the file its art came
    // from. The order of the vector is the order of use, so the front entry is the next to be
    // dropped.
    static std::vector<std::pair<std::string, std::shared_ptr<CourseArt>>> cache;
    return cache;
}

// A null mesh counts as 0, as optional meshes such as the water or the bridges may not exist.
std::size_t MeshBytes(const std::shared_ptr<engine::Mesh>& m) { return m ? m->dataBytes() : 0; }

constexpr int kTapeCells = 24;
constexpr float kTileSize = 60.0f;  // world units a scenery tile covers, each way
// The course surface's squares: each piece is a draw, and only the markings are left out by
// distance, so the grass (a few triangles a square) and the road are cut coarser.
constexpr float kGroundTileSize = 480.0f, kRoadTileSize = 240.0f, kMarkingTileSize = 120.0f;

engine::Quaternion Yaw(float deg) { return engine::Math::AngleAxis(deg, Vector3(0, 1, 0)); }

// Where a piece of scenery stands and which way it turns: facing the road from its side, then its own turn.
void Place(const CourseGeometry& course, const CourseScenery& item, Vector3& at, engine::Quaternion& turn) {
    at = course.SurfacePoint(item.at.distance, item.at.offset, item.at.height);
    // For these two kinds the height is a world height and not one above the course surface.
    if (item.kind == CourseScenery::Kind::Hill || item.kind == CourseScenery::Kind::Boat) at.y = item.at.height;
    // The sign of the offset tells the side. With a heading of 30 and a yaw of 10, an offset of 8
    // gives 30 - 90 + 10 = -50 degrees, and an offset of -8 gives 130.
    turn = Yaw(course.At(item.at.distance).heading + (item.at.offset >= 0.0f ? -90.0f : 90.0f) + item.yaw);
}

std::vector<engine::CompoundCollider::Box> Boxes(const std::vector<ExitBox>& in) {
    std::vector<engine::CompoundCollider::Box> out;
    out.reserve(in.size());
    for (const ExitBox& b : in) out.push_back({b.center, b.size, Yaw(b.heading)});
    return out;
}

}  // namespace

std::shared_ptr<const CourseArt> CourseArt::Get(const std::string& path, const std::string& fallback,
                                                const std::string& slot) {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == path) {
            // Moves the hit to the back and keeps the rest in order: with A, B, C cached, a
            // request for A leaves B, C, A.
            std::rotate(it, it + 1, cache.end());  // now the most recent
            return cache.back().second;
        }
    std::string file = path;
    const std::string where = slot.empty() ? "" : slot + ": ";
    // An empty answer from Probe means the file can be read. When the path is the fallback itself
    // there is nothing to switch to, so it goes on to LoadCourse as it is.
    if (const std::string why = engine::Assets::Probe(path); !why.empty() && path != fallback) {
        // The reason comes as text, so it is compared with the system's own text for a missing
        // file to tell that case from an unreadable one.
        if (why == std::strerror(ENOENT))
            engine::Log::Warning("Courses: " + where + "the course file " + path + " is missing; driving " + fallback +
                                 " instead");
        else
            engine::Log::Warning("Courses: " + where + "cannot read " + path + " (" + why + "); driving " + fallback +
                                 " instead");
        file = fallback;
    }
    auto art = std::make_shared<CourseArt>();
    art->source = file;
    art->geometry = std::make_shared<const CourseGeometry>(LoadCourse(file), kStep, kCoarseStep);
    art->fault = FindCourseFault(*art->geometry);
    if (!art->fault.empty()) {
        // A faulty course is swapped for the fallback, unless it is the fallback, which is then
        // used with its error logged. The fault text stays set after the swap and describes the
        // file that was refused, while source names the one in use.
        const bool other = file != fallback;
        engine::Log::Error("Course data: " + file + ": " + art->fault + (other ? "; driving " + fallback + " instead" : ""));
        if (other) {
            art->source = fallback;
            art->geometry = std::make_shared<const CourseGeometry>(LoadCourse(fallback), kStep, kCoarseStep);
        }
    }
    art->Make();
    // Has to follow Make: it hooks on to the finished meshes and uses up the item lists that
    // MakeScenery leaves.
    art->KeepSources();
    // Dropping an entry frees only the cache's share; a level still holding the art keeps it. The
    // new entry goes in under the requested path, so asking again for a missing course finds the
    // fallback's art without probing or warning again.
    if (cache.size() >= kCached) cache.erase(cache.begin());
    cache.emplace_back(path, art);
    return art;
}

void CourseArt::ClearCache() { Cache().clear(); }

std::size_t CourseArt::cachedCount() { return Cache().size(); }

// Counts the mesh data, the solids and the road's vertex and index lists. The turbine and
// lighthouse meshes are left out, as all courses share one set of them.
std::size_t CourseArt::cachedBytes() {
    std::size_t bytes = 0;
    for (const auto& [path, art] : Cache()) {
        for (const auto* layer : {&art->ground, &art->groundFar, &art->road, &art->markings})
            for (const auto& m : *layer) bytes += MeshBytes(m);
        for (const auto* m : {&art->gate, &art->tape, &art->tyre, &art->mast,
                              &art->rotor, &art->board, &art->parcel, &art->conveyors, &art->water, &art->bridges})
            bytes += MeshBytes(*m);
        // sizeof does not evaluate its operand, so solids[0] is fine here even for a tile with no
        // solids.
        for (const SceneryTile& t : art->scenery)
            bytes += MeshBytes(t.mesh) + MeshBytes(t.simple) + t.solids.size() * sizeof(t.solids[0]);
        bytes += art->roadVertices.size() * sizeof(engine::Vector3) + art->roadIndices.size() * sizeof(std::uint32_t);
    }
    return bytes;
}

// The order is part of the contract: KeepSources matches remade meshes to the old ones by index.
// Simple tile meshes are left out because they get a source of their own, and the shared turbine
// and lighthouse meshes because they do not belong to one course.
std::vector<std::shared_ptr<engine::Mesh>> CourseArt::OwnMeshes() const {
    std::vector<std::shared_ptr<engine::Mesh>> all;
    for (const auto* layer : {&ground, &groundFar, &road, &markings}) all.insert(all.end(), layer->begin(), layer->end());
    for (const auto* m : {&gate, &tape, &tyre, &mast, &rotor, &board, &parcel, &conveyors, &water, &bridges})
        if (*m) all.push_back(*m);
    for (const SceneryTile& t : scenery) all.push_back(t.mesh);
    return all;
}

void CourseArt::KeepSources() {
    // Making the art is deterministic, so a mesh that let its CPU copy go (uploaded) gets it back
    // the same by making the whole course's art again: once for all of its meshes, as a lost GL
    // context needs every one of them at once.
    struct Remake {
        // The geometry is held strongly, as remaking needs it, but the meshes weakly. Each mesh
        // holds this source, so strong pointers back to the meshes would form a ring that never
        // frees.
        std::shared_ptr<const CourseGeometry> geometry;
        std::vector<std::weak_ptr<engine::Mesh>> meshes;
    };
    auto remake = std::make_shared<Remake>();
    remake->geometry = geometry;
    const std::vector<std::shared_ptr<engine::Mesh>> own = OwnMeshes();
    remake->meshes.assign(own.begin(), own.end());
    const engine::Mesh::DataSource source = [remake](const engine::Mesh&) {
        CourseArt again;
        again.geometry = remake->geometry;
        again.Make();
        std::vector<std::shared_ptr<engine::Mesh>> fresh = again.OwnMeshes();
        // With a different count the indices would no longer pair up, and a mesh could get another
        // one's data, so nothing is restored.
        if (fresh.size() != remake->meshes.size()) {
            engine::Log::Error("Courses: the art made again has " + std::to_string(fresh.size()) + " meshes, not " +
                               std::to_string(remake->meshes.size()));
            return;
        }
        // Whichever mesh asks first restores the whole set. Meshes that no longer exist, or that
        // still have their data, are passed over.
        for (std::size_t i = 0; i < fresh.size(); ++i)
            if (const auto m = remake->meshes[i].lock(); m && !m->dataInMemory()) m->RestoreData(std::move(*fresh[i]));
    };
    for (const auto& m : own) m->SetDataSource(source);

    // A tile's simple form is drawn only once the tile is far (or for its shadow), so most wait the
    // whole level for their first draw: they let their data go now and make it again when drawn,
    // one tile's few pieces at a time (a fraction of a millisecond).
    for (std::size_t i = 0; i < scenery.size() && i < tileItems_.size(); ++i) {
        // The source captures the geometry pointer and its own copy of the item list, not this
        // object, so it still works after the art is gone and tileItems_ is cleared.
        scenery[i].simple->SetDataSource([geometry = geometry, items = tileItems_[i]](const engine::Mesh& self) {
            const CourseGeometry& course = *geometry;
            std::map<std::pair<CourseScenery::Kind, int>, MeshBuilder> pieces;
            MeshBuilder tile;
            for (int k : items) {
                const CourseScenery& item = course.layout().scenery[static_cast<std::size_t>(k)];
                // Each kind and variant is built once per call and then appended for every item
                // that uses it, as in MakeScenery. The items, their order and Place are the same
                // there, so the result matches the first mesh.
                MeshBuilder& piece = pieces[{item.kind, item.variant}];
                if (piece.empty()) SceneryKit::BuildSimple(item.kind, item.variant, piece);
                Vector3 at;
                engine::Quaternion turn;
                Place(course, item, at, turn);
                tile.Append(piece, at, turn, item.scale);
            }
            self.RestoreData(std::move(*tile.ToMesh("SceneryLow")));
        });
        // Only after the source is set may the data go, since from then on it can be made again.
        scenery[i].simple->ReleaseUploadedData();
    }
    tileItems_.clear();
    tileItems_.shrink_to_fit();
}

// Everything here must follow from the geometry alone, with the same meshes in the same order on
// each run. KeepSources relies on that when it makes the art again; a random number or outside
// state would break the restored meshes.
void CourseArt::Make() {
    const CourseGeometry& course = *geometry;
    const CourseLayout& layout = course.layout();

    MeshBuilder g;
    course.BuildGround(g);
    ground = g.ToTiles("Ground", kGroundTileSize);
    // The grass's top at height 0, a metre deep.
    engine::Bounds grass = ground.empty() ? engine::Bounds() : ground.front()->bounds();
    // The bounds start from the first piece, not from an empty box at the origin, which would
    // stretch the result for ground lying elsewhere.
    for (const auto& piece : ground) grass.Encapsulate(piece->bounds());
    // A height of 1 centred at -0.5 puts the top of the box at exactly 0.
    groundSize = Vector3(grass.size().x, 1.0f, grass.size().z);
    groundCenter = Vector3(grass.center.x, -0.5f, grass.center.z);
    groundFar.clear();
    for (const auto& piece : ground) {
        // The grass is flat at height 0; in the fog's full colour a piece's own colours no longer show.
        const engine::Bounds b = piece->bounds();
        // One colour stands for the whole piece: the first packed colour, else the first float
        // colour, else white.
        const auto& c32 = piece->colors32();
        const engine::Color c = !c32.empty() ? c32[0].ToColor() : !piece->colors().empty() ? piece->colors()[0] : engine::Color(1, 1, 1, 1);
        MeshBuilder q;
        q.AddStrip({Vector3(b.min().x, 0, b.min().z), Vector3(b.max().x, 0, b.min().z)},
                   {Vector3(b.min().x, 0, b.max().z), Vector3(b.max().x, 0, b.max().z)}, {c, c}, {c, c});
        // One flat quad per ground piece, in the same order, so groundFar[i] covers the same
        // square as ground[i].
        groundFar.push_back(q.ToMesh("GroundFar"));
    }

    MeshBuilder r;
    course.BuildRoad(r);
    road = r.ToTiles("Road", kRoadTileSize);
    // The road is also kept whole, as one vertex and index list beside the tiles.
    roadVertices = r.vertices();
    roadIndices = r.indices();

    // Edge lines, centre dashes and the finish stripes: one decal mesh a hair above the road.
    MeshBuilder m;
    course.BuildMarkings(m);
    course.BuildFinishStripes(m, layout.finishLine.distance - 3.0f, 2.0f);
    markings = m.ToTiles("Markings", kMarkingTileSize);

    // The finish gate: two posts and a chequered banner; the tape hangs between the posts.
    const float span = 2.0f * course.HalfWidthAt(layout.finishLine.distance) + 1.6f;
    // For a half width of 5 the span is 11.6. The posts stand at 6.05 either side and are 0.4
    // wide, so their inner faces are at 5.85, just clear of the banner's ends at 5.8.
    MeshBuilder gb;
    for (float side : {-1.0f, 1.0f})
        gb.AddBox(Vector3(side * (span * 0.5f + 0.25f), 2.8f, 0), Vector3(0.4f, 5.6f, 0.4f), Color(0.2f, 0.2f, 0.22f, 1));
    for (int i = 0; i < kTapeCells; ++i)
        for (int j = 0; j < 2; ++j) {
            // The centre of cell i: with a span of 11.6, cell 0 is centred at about -5.56, half a
            // cell in from the end.
            const float x = -span * 0.5f + span * (static_cast<float>(i) + 0.5f) / kTapeCells;
            gb.AddBox(Vector3(x, 4.9f + 0.35f * static_cast<float>(j), 0), Vector3(span / kTapeCells, 0.35f, 0.2f),
                      (i + j) % 2 ? Color(0.06f, 0.06f, 0.07f, 1) : Color(0.95f, 0.95f, 0.95f, 1));
        }
    gate = gb.ToMesh("FinishGate");
    // Uses the banner's span and cell count, but is centred on its own origin, so its height is up
    // to whoever places it.
    MeshBuilder tb;
    for (int i = 0; i < kTapeCells; ++i)
        tb.AddBox(Vector3(-span * 0.5f + span * (static_cast<float>(i) + 0.5f) / kTapeCells, 0, 0),
                  Vector3(span / kTapeCells, 0.12f, 0.12f),
                  i % 2 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.85f, 0.12f, 0.10f, 1));
    tape = tb.ToMesh("FinishTape");

    MeshBuilder ty;
    ty.AddTorusY(Vector3(0), 0.55f, 0.2f, 20, 8, Color(1.0f, 0.78f, 0.18f, 1));
    ty.Transform(engine::Math::AngleAxis(90.0f, Vector3(0, 0, 1)));  // stood on its edge
    tyre = ty.ToMesh("GoldTyre");

    MeshBuilder ma;
    ma.AddBox(Vector3(0, 2.5f, 0), Vector3(0.35f, 5.0f, 0.35f), Color(0.55f, 0.55f, 0.58f, 1));
    mast = ma.ToMesh("Mast");
    MeshBuilder ro;
    ro.AddBox(Vector3(0), Vector3(0.5f, 0.5f, 0.4f), Color(0.9f, 0.3f, 0.12f, 1));
    // Four bars through the centre at 0, 45, 90 and 135 degrees make eight arms, with the colours
    // alternating from bar to bar.
    for (int i = 0; i < 4; ++i)
        ro.AddBox(Vector3(0), Vector3(0.35f, 3.6f, 0.06f), i % 2 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.9f, 0.3f, 0.12f, 1),
                  engine::Math::AngleAxis(45.0f * static_cast<float>(i), Vector3(0, 0, 1)));
    rotor = ro.ToMesh("Rotor");
    MeshBuilder bo;
    bo.AddBox(Vector3(0), Vector3(3.2f, 1.4f, 0.2f), Color(0.95f, 0.78f, 0.2f, 1));
    // The board's face is at 0.1 and the panel is 0.02 thick, so centred at 0.11 it sits on the
    // face without sharing its surface. The second panel does the same on the back.
    bo.AddBox(Vector3(0, 0, 0.11f), Vector3(2.8f, 1.0f, 0.02f), Color(0.12f, 0.3f, 0.6f, 1));
    bo.AddBox(Vector3(0, 0, -0.11f), Vector3(2.8f, 1.0f, 0.02f), Color(0.12f, 0.3f, 0.6f, 1));
    board = bo.ToMesh("Board");
    MeshBuilder pa;
    pa.AddBox(Vector3(0, 0.6f, 0), Vector3(1.2f, 1.2f, 1.2f), Color(0.72f, 0.52f, 0.30f, 1));
    // The band is 0.02 wider than the box, so it stands out 0.01 on each side and does not flicker
    // against it.
    pa.AddBox(Vector3(0, 0.6f, 0), Vector3(1.22f, 0.18f, 1.22f), Color(0.85f, 0.75f, 0.45f, 1));
    parcel = pa.ToMesh("Parcel");
    MakeScenery();
    if (!layout.sliders.empty()) {
        MeshBuilder rails;
        for (const Vector3& at : layout.sliders) {
            // Each rail runs between the slider and z = -79, whichever is further, with 1 unit to
            // spare at both ends. A slider at z = -60 gives -80 to -59, a rail 21 long centred at
            // -69.5.
            const float z0 = std::fmin(at.z, -79.0f) - 1.0f, z1 = std::fmax(at.z, -79.0f) + 1.0f;
            rails.AddBox(Vector3(at.x, 0.05f, (z0 + z1) * 0.5f), Vector3(1.6f, 0.1f, z1 - z0), Color(0.3f, 0.3f, 0.33f, 1));
        }
        conveyors = rails.ToMesh("Conveyors");
    }
}

}  // namespace courier

namespace courier {

void CourseArt::MakeScenery() {
    const CourseGeometry& course = *geometry;
    const CourseLayout& layout = course.layout();

    // These do not depend on the course, so one set is built on first use and every CourseArt
    // points to it, including the temporary ones made to restore data.
    static const auto shared = [] {
        std::array<std::shared_ptr<engine::Mesh>, 4> m;
        MeshBuilder a, b, c, d;
        SceneryKit::TurbineTower(a);
        SceneryKit::TurbineRotor(b);
        SceneryKit::LighthouseTower(c);
        SceneryKit::LighthouseLamp(d);
        m = {a.ToMesh("TurbineTower"), b.ToMesh("TurbineRotor"), c.ToMesh("Lighthouse"), d.ToMesh("LighthouseLamp")};
        return m;
    }();
    turbineTower = shared[0];
    turbineRotor = shared[1];
    lighthouse = shared[2];
    lighthouseLamp = shared[3];

    exitBoxes = Boxes(course.ExitBoxes());
    railings = Boxes(course.RailingBoxes());
    MeshBuilder br;
    course.BuildBridges(br);
    // With nothing built the pointer stays null, which OwnMeshes and cachedBytes allow for. The
    // water is treated the same way.
    if (!br.empty()) bridges = br.ToMesh("Bridges");
    MeshBuilder wa;
    for (const CourseWater& w : layout.water) SceneryKit::Water(w, wa);
    if (!wa.empty()) water = wa.ToMesh("Water");

    struct Tile {
        MeshBuilder full, simple;
        std::vector<engine::CompoundCollider::Box> solids;
        std::vector<int> items;
    };
    // A sorted map gives the tiles the same order on each run, which the matching by index in
    // KeepSources needs.
    std::map<std::pair<int, int>, Tile> tiles;
    std::map<std::pair<CourseScenery::Kind, int>, std::pair<MeshBuilder, MeshBuilder>> pieces;
    std::vector<SceneryKit::Solid> solids;
    for (std::size_t i = 0; i < layout.scenery.size(); ++i) {
        const CourseScenery& item = layout.scenery[i];
        Vector3 at;
        engine::Quaternion turn;
        Place(course, item, at, turn);
        auto& piece = pieces[{item.kind, item.variant}];
        // An empty builder means this kind and variant has not come up yet. Both forms are built
        // at once and then reused for each later item.
        if (piece.first.empty()) {
            SceneryKit::Build(item.kind, item.variant, piece.first);
            SceneryKit::BuildSimple(item.kind, item.variant, piece.second);
        }
        // floor, not a plain cast: x = -10 belongs to tile -1 and x = 70 to tile 1. A cast rounds
        // towards zero and would merge the tiles on both sides of 0. The item's own position picks
        // the tile, so its mesh may reach over the edge.
        Tile& tile = tiles[{static_cast<int>(std::floor(at.x / kTileSize)), static_cast<int>(std::floor(at.z / kTileSize))}];
        tile.full.Append(piece.first, at, turn, item.scale);
        tile.simple.Append(piece.second, at, turn, item.scale);
        // Kept so that KeepSources can rebuild this tile's simple form from the same items.
        tile.items.push_back(static_cast<int>(i));
        solids.clear();
        SceneryKit::Solids(item.kind, solids);
        // The solid's centre is scaled, then turned, then moved to the item's place, as the mesh
        // is. Its own yaw is applied before the item's turn.
        for (const SceneryKit::Solid& s : solids)
            tile.solids.push_back({at + turn * (s.center * item.scale), s.size * item.scale, turn * Yaw(s.yaw)});
    }
    scenery.reserve(tiles.size());
    tileItems_.clear();
    // Both lists grow together, so tileItems_[i] always describes scenery[i].
    for (auto& [key, tile] : tiles) {
        scenery.push_back({tile.full.ToMesh("Scenery"), tile.simple.ToMesh("SceneryLow"), std::move(tile.solids)});
        tileItems_.push_back(std::move(tile.items));
    }
}

}  // namespace courier
