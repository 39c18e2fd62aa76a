// The sixty shipped courses: each one read cleanly and drivable, built with its start, finish line,
// exit volume, gold tyres, props and scenery; each vehicle's twenty share a theme and get harder;
// leaving the road by a wide margin fails the level, and the verge doesn't; a course's and the vehicles'
// meshes that let their data go get the same back.
#include "tests/scenes/SceneFixture.h"

#include "engine/physics/CompoundCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "content/CourseArt.h"
#include "scenes/CourseBuilder.h"
#include "content/CourseCheck.h"
#include "content/CourseInfo.h"
#include "content/CourseTable.h"
#include "vehicle/RotateObject.h"
#include "vehicle/UpDownObject.h"

#include <algorithm>
#include <set>

using namespace courier;
using engine::Vector3;

namespace {

// The table is read from disk on the first call and shared by the tests after that. It is const,
// so no test can change it for another.
const CourseTable& Table() {
    static const CourseTable t = CourseTable::Load(engine::AssetPath("courses/levels.json"));
    return t;
}

// Both indices count from 0: PathOf(1, 17) is the second vehicle's level 18.
std::string PathOf(int v, int l) { return engine::AssetPath("courses/" + Table().CourseFile(v, l)); }

// What makes a course hard, measured from its file.
struct Hardness {
    float curvature = 0.0f;  // turning per unit of road, degrees
    // Starts far above any real width, so the first std::min replaces it. The totals over five
    // levels further down rely on the same start value.
    float narrowest = 1e9f;  // the road's half-width
    int obstacles = 0;
    float climb = 0.0f;      // height gained in total
};

// Reduces a course to numbers that can be compared between levels. Turning and climbing come from
// the segments as written, the width from the samples along the finished road.
Hardness Measure(const CourseGeometry& g) {
    Hardness h;
    float turned = 0.0f;
    for (const CourseSegment& s : g.layout().segments) {
        // Angles are signed by direction, so without fabs a bend of 90 and one of -90 would cancel
        // to 0 instead of counting as 180.
        if (s.kind == CourseSegment::Kind::Curve) turned += std::fabs(s.angle);
        // Descents add nothing and take nothing away: rises of 5, -5 and 3 give a climb of 8.
        h.climb += std::max(0.0f, s.rise);
    }
    // Divided by length so that a longer course doesn't seem more winding: 360 degrees over 1800
    // units is 0.2. The course must have some length.
    h.curvature = turned / g.length();
    // The samples hold the width really driven, with its easing between segments and the general
    // width where a segment sets none.
    for (const CourseSample& s : g.samples()) h.narrowest = std::min(h.narrowest, s.halfWidth);
    h.obstacles = static_cast<int>(g.layout().obstacles.size());
    return h;
}

// The exit volume is a union of turned boxes, so lying in one of them is enough. A point exactly
// on a face counts as inside.
bool InExit(const engine::CompoundCollider& exit, const Vector3& p) {
    const Vector3 local = exit.transform().InverseTransformPoint(p);
    for (const auto& b : exit.boxes()) {
        // The centre is subtracted before the rotation is undone, because each box turns about its
        // own centre. After that the box is aligned with the axes and half its size is the limit
        // on each.
        const Vector3 q = glm::inverse(b.rotation) * (local - b.center);
        if (std::fabs(q.x) <= b.size.x * 0.5f && std::fabs(q.y) <= b.size.y * 0.5f && std::fabs(q.z) <= b.size.z * 0.5f)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(SceneTest, EverySlotHasItsOwnCourseFileReadWithoutAProblemAndDrivable) {
    std::set<std::string> files;
    for (int v = 0; v < CourseTable::kVehicles; ++v)
        for (int l = 0; l < CourseTable::kLevels; ++l) {
            SCOPED_TRACE(Table().CourseFile(v, l));
            // A set drops repeats, so two slots naming the same file would leave fewer than 60
            // entries at the end.
            files.insert(Table().CourseFile(v, l));
            // Cleared for each course, so that a logged problem is blamed on the course in the
            // trace. The message calling front() is evaluated on failure alone, when the history
            // has at least one line.
            engine::Log::ClearHistory();
            const CourseGeometry g(LoadCourse(PathOf(v, l)));
            EXPECT_TRUE(engine::Log::History().empty()) << engine::Log::History().front();
            EXPECT_EQ(FindCourseFault(g), "");
            // Leaves more than 100 units to drive between start and finish.
            EXPECT_GT(g.layout().finishLine.distance, g.layout().vehicleStart.distance + 100.0f);
            EXPECT_LT(g.layout().finishLine.distance, g.length());
        }
    EXPECT_EQ(files.size(), 60u) << "one course per vehicle and level";
}

TEST_F(SceneTest, EachCourseBuildsWithItsStartFinishExitTyresPropsAndScenery) {
    for (int v = 0; v < CourseTable::kVehicles; ++v)
        for (int l = 0; l < CourseTable::kLevels; ++l) {
            SCOPED_TRACE(Table().CourseFile(v, l));
            engine::GameObject* parent = nullptr;
            Load([&] {
                parent = engine::GameObject::Create("Course");
                // The course is its own fallback, so a refused file can't be covered up by a good
                // one.
                BuildCourse(*parent, *CourseArt::Get(PathOf(v, l), PathOf(v, l)));
            });
            const auto art = CourseArt::Get(PathOf(v, l), PathOf(v, l));
            const CourseGeometry& g = *art->geometry;
            EXPECT_EQ(art->fault, "");

            engine::GameObject* finish = engine::GameObject::FindWithTag("finishline");
            engine::Transform* exitT = parent->transform().Find("exitcollider");
            ASSERT_TRUE(finish && exitT);
            const auto* exit = exitT->gameObject().GetComponent<engine::CompoundCollider>();
            ASSERT_TRUE(exit && exit->isTrigger());
            const CourseSpot& start = g.layout().vehicleStart;
            // Tested 1 unit above the surface, nearer to where a vehicle is than the road itself.
            EXPECT_TRUE(InExit(*exit, g.SurfacePoint(start.distance, start.offset, 1.0f))) << "the start";
            EXPECT_TRUE(InExit(*exit, finish->transform().position())) << "the finish line";

            int tyres = 0;
            for (auto* s : engine::FindObjectsOfType<engine::SphereCollider>())
                if (s->gameObject().name() == "goldtyre") {
                    ++tyres;
                    EXPECT_TRUE(InExit(*exit, s->transform().position())) << "a gold tyre at " << s->transform().position().z;
                }
            EXPECT_GE(tyres, 5);
            // The bound grows with the tyres counted above: 5 tyres ask for at least 8 spinning
            // objects, which leaves three beyond the tyres.
            EXPECT_GE(engine::FindObjectsOfType<RotateObject>().size(), 3u + static_cast<std::size_t>(tyres)) << "spinning props";
            EXPECT_GE(engine::FindObjectsOfType<UpDownObject>().size(), 2u) << "sliding parcels at the depot";
            EXPECT_GE(g.layout().scenery.size(), 100u) << "a place, not a test ground";
            EXPECT_FALSE(art->scenery.empty());
        }
    // Lets go of the art for all these courses before the next test.
    CourseArt::ClearCache();
}

TEST_F(SceneTest, EachVehiclesCoursesShareATheirOwnThemeAndGetHarder) {
    std::set<CourseTheme> themes;
    for (int v = 0; v < CourseTable::kVehicles; ++v) {
        SCOPED_TRACE(v);
        std::vector<Hardness> h;
        std::set<CourseTheme> own;
        for (int l = 0; l < CourseTable::kLevels; ++l) {
            const CourseGeometry g(LoadCourse(PathOf(v, l)));
            own.insert(g.layout().theme);
            h.push_back(Measure(g));
        }
        // Twenty levels were inserted, so the set can't be empty, and a size of 1 means that
        // begin() is the theme of all of them.
        EXPECT_EQ(own.size(), 1u);
        themes.insert(*own.begin());
        // The last five levels against the first five: more turning per unit of road, a narrower
        // road, more obstacles and more climbing.
        Hardness first, last;
        // Indices 0 to 4 are levels 1 to 5, and 15 to 19 are levels 16 to 20. Curvature is
        // averaged while obstacles and climbs are summed; both groups have five levels, so either
        // way compares fairly. Groups are used because a single level may be easier than the one
        // before it.
        for (int i = 0; i < 5; ++i) {
            first.curvature += h[static_cast<std::size_t>(i)].curvature / 5;
            last.curvature += h[static_cast<std::size_t>(15 + i)].curvature / 5;
            first.obstacles += h[static_cast<std::size_t>(i)].obstacles;
            last.obstacles += h[static_cast<std::size_t>(15 + i)].obstacles;
            first.climb += h[static_cast<std::size_t>(i)].climb;
            last.climb += h[static_cast<std::size_t>(15 + i)].climb;
            first.narrowest = std::min(first.narrowest, h[static_cast<std::size_t>(i)].narrowest);
            last.narrowest = std::min(last.narrowest, h[static_cast<std::size_t>(15 + i)].narrowest);
        }
        EXPECT_GT(last.curvature, first.curvature);
        EXPECT_LT(last.narrowest, first.narrowest);
        EXPECT_GT(last.obstacles, first.obstacles);
        EXPECT_GT(last.climb, first.climb);
        // The road narrows level by level.
        for (int l = 1; l < CourseTable::kLevels; ++l)
            EXPECT_LE(h[static_cast<std::size_t>(l)].narrowest, h[static_cast<std::size_t>(l - 1)].narrowest + 1e-4f) << l;
    }
    // Each vehicle added one theme, so three entries mean that no two vehicles share one.
    EXPECT_EQ(themes.size(), 3u) << "each vehicle a theme of its own";
}

TEST_F(SceneTest, DrivingFarOffTheRoadFailsTheLevelButTheVergeDoesNot) {
    struct Case {
        const char* name;
        // Added to the outer half-width, which already includes the verge. With an outer
        // half-width of 9 the three cases stand at 7, 13 and 34 from the centre line. The middle
        // one shows that there is a margin between leaving the verge and failing.
        float beyondEdge;  // units beyond the road's edge and its verge
        bool fails;
    } cases[] = {{"on the verge", -2.0f, false}, {"just past the verge", 4.0f, false}, {"far off the road", 25.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu::selectedType = 1;
        menu::selectedLevel = 4;
        engine::PlayerPrefs::SetInt("selectedcar", 1);
        Gameplay(0, 0);
        BindChosen();
        const auto* info = engine::FindObjectOfType<CourseInfo>();
        ASSERT_TRUE(info && vehicle);
        const CourseGeometry& g = *info->geometry;
        // Moved 40 units on from the start, so the vehicle is tested beside the road and not at
        // its beginning.
        const float d = g.layout().vehicleStart.distance + 40.0f;
        const Vector3 at = g.SurfacePoint(d, g.OuterHalfWidthAt(d) + c.beyondEdge, 1.2f);
        // Beside the road the surface point may lie below zero, so the height is held at 0 before
        // lifting: -3 becomes 1.2, and 1.2 becomes 2.4.
        vehicle->transform().SetPosition(Vector3(at.x, std::max(at.y, 0.0f) + 1.2f, at.z));
        // With no speed left over, the place it was put decides the result, not the way it was
        // moving.
        body->SetVelocity(Vector3(0));
        // The physics needs some frames to notice where the vehicle now is.
        Frames(30);
        EXPECT_EQ(gameplay::isGameStopped, c.fails);
        EXPECT_EQ(level->popupLevelFailed->activeSelf(), c.fails);
    }
}

// The order matters throughout: whether data is in memory is checked before anything reads it,
// since reading makes it again. The full meshes come back together in one pass, the simple forms
// one at a time.
TEST_F(SceneTest, ACoursesMeshesThatLetTheirDataGoGetTheSameBack) {
    CourseArt::ClearCache();
    // The busiest course (truck level 18): the most scenery tiles.
    const auto art = CourseArt::Get(PathOf(1, 17), PathOf(1, 17));
    std::vector<std::shared_ptr<engine::Mesh>> meshes, simple;
    for (const auto* layer : {&art->ground, &art->road, &art->markings}) meshes.insert(meshes.end(), layer->begin(), layer->end());
    // Some of these can be null, as on a course without water or bridges.
    for (const auto& m : {art->gate, art->tape, art->tyre, art->parcel, art->water, art->bridges})
        if (m) meshes.push_back(m);
    for (const auto& t : art->scenery) {
        meshes.push_back(t.mesh);
        simple.push_back(t.simple);
    }
    ASSERT_GT(meshes.size(), 100u);
    // The tiles' simple forms wait for their first draw without their data, each made on its own
    // when read, as it was made with the rest (its bounds and counts are the first making's).
    for (const auto& m : simple) ASSERT_FALSE(m->dataInMemory()) << "let go before any draw";
    for (std::size_t i = 0; i < simple.size(); ++i) {
        SCOPED_TRACE("simple form " + std::to_string(i));
        // Counts can be read while the data is away. They are taken before the copy, which brings
        // the data back, so they are the values of the first making.
        const int vertices = simple[i]->vertexCount(), indices = simple[i]->indexCount();
        engine::Mesh made(*simple[i]);
        EXPECT_TRUE(simple[i]->dataInMemory());
        if (i + 1 < simple.size()) {
            EXPECT_FALSE(simple[i + 1]->dataInMemory()) << "one tile at a time";
        }
        EXPECT_EQ(made.vertexCount(), vertices);
        EXPECT_EQ(made.indexCount(), indices);
        const engine::Bounds first = simple[i]->bounds();
        // Recomputed from the copied vertices; comparing the stored bounds with themselves would
        // prove nothing about the new data.
        made.RecalculateBounds();
        EXPECT_LT(glm::length(made.bounds().min() - first.min()) + glm::length(made.bounds().max() - first.max()), 1e-4f);
    }
    std::vector<engine::Mesh> before;
    // Room for all the copies at once, so the vector never has to move large meshes as it grows.
    before.reserve(meshes.size());
    for (const auto& m : meshes) {
        // A mesh without a source could not be made again after its release, so this has to hold
        // before anything is let go.
        ASSERT_TRUE(m->hasDataSource()) << m->name;
        before.emplace_back(*m);
    }
    // Every one uploaded and let go, as the renderer does; then a lost GL context needs them again.
    for (const auto& m : meshes) m->ReleaseUploadedData();
    for (const auto& m : simple) m->ReleaseUploadedData();
    // Measured while everything is released and before the next line asks for data; the limit is
    // 1,048,576 bytes.
    EXPECT_LT(CourseArt::cachedBytes(), std::size_t{1} << 20) << "what stays: the road's collider and the solids";
    // Asking one mesh for its triangles is what brings the others back, as the loop below finds
    // each of them already in memory.
    ASSERT_FALSE(meshes.back()->triangles().empty());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        SCOPED_TRACE(meshes[i]->name + " " + std::to_string(i));
        // Has to come before the comparisons, because vertices() would itself restore missing data
        // and hide a mesh that the pass left out.
        EXPECT_TRUE(meshes[i]->dataInMemory()) << "made again with the rest, in one pass";
        EXPECT_EQ(meshes[i]->vertices(), before[i].vertices());
        EXPECT_EQ(meshes[i]->triangles(), before[i].triangles());
        EXPECT_EQ(meshes[i]->normals(), before[i].normals());
        EXPECT_EQ(meshes[i]->uv(), before[i].uv());
        EXPECT_TRUE(meshes[i]->colors32() == before[i].colors32());
    }
    for (const auto& m : simple) EXPECT_FALSE(m->dataInMemory()) << "the simple forms stay let go";
    CourseArt::ClearCache();
}

TEST_F(SceneTest, TheVehiclesAndLoadsWaitForTheirFirstDrawWithoutTheirMeshesData) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("gameplay"));
    int waiting = 0;
    // Several filters can share a mesh. A second visit would find its data already made by the
    // copy below and fail, and would also count it twice.
    std::set<const engine::Mesh*> seen;
    for (const engine::MeshFilter* f : engine::FindObjectsOfType<engine::MeshFilter>(true)) {
        const auto& m = f->sharedMesh();
        const std::string name = m ? m->name : "";
        // The insert stands last, so the set receives meshes with a matching name alone, and a
        // null mesh is skipped before it.
        if (!m || (name != "VehicleBody" && name != "Tyre" && name != "Parcels" && name != "KidsLoad") || !seen.insert(m.get()).second)
            continue;
        SCOPED_TRACE(name);
        // Nothing drew them (no renderer here): made when asked, as they were first made.
        EXPECT_FALSE(m->dataInMemory());
        // Bounds and count are read before the copy makes the data, so they date from the first
        // making.
        const engine::Bounds first = m->bounds();
        const int vertices = m->vertexCount();
        engine::Mesh made(*m);
        EXPECT_EQ(made.vertexCount(), vertices);
        made.RecalculateBounds();
        EXPECT_LT(glm::length(made.bounds().min() - first.min()) + glm::length(made.bounds().max() - first.max()), 1e-5f);
        ++waiting;
    }
    // Counts distinct meshes, at least 15 in all. It also keeps the test from passing when no name
    // matches and the loop checks nothing.
    EXPECT_GE(waiting, 3 * 5) << "three vehicles' bodies and tyres, and their loads";
}
