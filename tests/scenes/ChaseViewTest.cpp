// The chase view of each vehicle shows the road ahead: the course's centre line from one to two
// seconds ahead at top speed lands on the screen, not behind the vehicle or its load, below the
// HUD's top row.
#include "tests/scenes/SceneFixture.h"

#include "content/CourseInfo.h"
#include "engine/render/AssetPath.h"
#include "game/gameplay.h"
#include "engine/physics/BoxCollider.h"
#include "vehicle/VehicleTuning.h"

#include <algorithm>
#include <cstdio>

using namespace courier;
using engine::Vector3;

namespace {

// The vehicle and everything it carries as drawn: every triangle of every mesh, on the screen
// (pixels, origin bottom left).
struct Silhouette {
    std::vector<engine::Vector2> corners;  // three per triangle
    // Starts below any height on the screen, so the first corner replaces it; with nothing drawn
    // it stays at -1e9. Only the trace message reads it.
    float top = -1e9f;

    // A point is inside a triangle when it lies on the same side of all three edges. For (0,0),
    // (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is covered; (5,1) gives 4, -8, 20, mixed
    // signs, and is not. Testing for mixed signs rather than for one sign accepts either winding,
    // which matters because back faces are in the list too.
    bool Covers(engine::Vector2 p) const {
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const engine::Vector2 a = corners[i], b = corners[i + 1], c = corners[i + 2];
            const float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
            const float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
            const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
            const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            // A zero counts as neither sign, so a point exactly on an edge is covered.
            if (!(neg && pos)) return true;
        }
        return false;
    }
};

Silhouette Outline(const engine::Camera& cam, engine::GameObject& vehicle) {
    Silhouette out;
    std::vector<engine::MeshRenderer*> parts;
    vehicle.GetComponentsInChildren<engine::MeshRenderer>(parts);
    for (const engine::MeshRenderer* r : parts) {
        const engine::Mesh* mesh = r->drawnMesh();
        // A renderer that is switched off or has no mesh draws nothing, so it must not count as
        // hiding the road.
        if (!r->isActiveAndEnabled() || !mesh) continue;
        // The triangle list holds vertex indices; adding one corner per index repeats shared
        // vertices and keeps the groups of three that Covers steps through.
        for (int i : mesh->triangles()) {
            const Vector3 s = cam.WorldToScreenPoint(r->transform().TransformPoint(mesh->vertices()[static_cast<std::size_t>(i)]));
            out.corners.emplace_back(s.x, s.y);
            out.top = std::max(out.top, s.y);
        }
    }
    return out;
}

}  // namespace

TEST_F(SceneTest, EachChaseViewShowsTwoSecondsOfRoadAheadAtTopSpeed) {
    const VehicleCatalog catalog = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    // The sizes share one height and differ in width, about 16:9, 13:6 and 4:3, so the sideways
    // room is what changes.
    struct Size { int w, h; } screens[] = {{1280, 720}, {1560, 720}, {960, 720}};
    for (int v = 0; v < 3; ++v)
        for (int type : {0, 1})
            for (const Size& screen : screens) {
                SCOPED_TRACE("vehicle " + std::to_string(v) + (type ? " adult " : " kids ") + std::to_string(screen.w) + "x" +
                             std::to_string(screen.h));
                // Resolution, vehicle, type and level are all set before Gameplay(), so the scene
                // starts with this round's choices.
                engine::Screen::SetResolution(screen.w, screen.h);
                engine::PlayerPrefs::SetInt("selectedcar", v);
                menu::selectedType = type;
                menu::selectedLevel = 0;
                Gameplay();
                BindChosen();
                Frames(60);  // at rest, the view settled
                engine::Camera* cam = engine::Camera::main();
                CourseInfo* info = engine::FindObjectOfType<CourseInfo>();
                ASSERT_TRUE(cam && info && info->geometry && vehicle);

                const float top = catalog.Get(v).car.maxMotorSpeed;  // units/s, the most the motor gives
                const Silhouette drawn = Outline(*cam, *vehicle);
                // Screen y grows upwards, so the row is the top 12%: at a height of 720 the road
                // has to stay under 633.6.
                const float hudRow = 0.88f * static_cast<float>(screen.h);  // the level badge, clock and buttons
                const CourseGeometry& course = *info->geometry;
                // The course sample nearest the vehicle over the ground gives its distance along
                // the course; height is ignored and squared distances are enough to compare.
                float here = 0.0f, best = 1e30f;
                for (const CourseSample& s : course.samples()) {
                    const Vector3 d = s.center - vehicle->transform().position();
                    if (d.x * d.x + d.z * d.z < best) best = d.x * d.x + d.z * d.z, here = s.distance;
                }
                // Steps of 0.25 are exact in a float, so five points are checked and the last is
                // exactly 2 seconds. With a top speed of 40 they would lie 40 to 80 units ahead.
                for (float t = 1.0f; t <= 2.0f; t += 0.25f) {
                    const Vector3 p = cam->WorldToScreenPoint(course.SurfacePoint(here + top * t, 0.0f));
                    SCOPED_TRACE("road " + std::to_string(t) + " s ahead at (" + std::to_string(p.x) + ", " +
                                 std::to_string(p.y) + "); the vehicle's top at " + std::to_string(drawn.top));
                    // A point behind the camera can still project to x and y within the screen, so
                    // depth is checked as well.
                    EXPECT_GT(p.z, 0.0f) << "in front of the camera";
                    EXPECT_GT(p.x, 0.0f);
                    EXPECT_LT(p.x, static_cast<float>(screen.w));
                    EXPECT_LT(p.y, hudRow) << "below the HUD's top row";
                    EXPECT_FALSE(drawn.Covers(engine::Vector2(p.x, p.y))) << "seen past the vehicle and its load";
                }
            }
    // The resolution is global state, so the first size is put back for whatever runs next.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(SceneTest, TheChaseCameraStaysOutOfSceneryBetweenItAndTheVehicle) {
    Gameplay();
    BindChosen();
    Frames(30);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam && vehicle);
    const Vector3 car = vehicle->transform().position();
    // A copy of where the camera settles with nothing in the way; both the house and the later
    // comparisons are placed from it.
    const Vector3 free = cam->transform().position();
    // A house drops in where the camera stands.
    const Vector3 behind = free - car;
    engine::GameObject* house = engine::GameObject::Create("House");
    house->transform().SetPosition(free);
    house->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(6, 6, 6));
    Frames(2);
    const Vector3 now = cam->transform().position();
    const Vector3 local = now - free;
    // The house reaches 3 units from its centre along each axis, so the camera is inside only if
    // all three offsets are under 3; (0, 0, -3.5) is already outside.
    EXPECT_FALSE(std::fabs(local.x) < 3 && std::fabs(local.y) < 3 && std::fabs(local.z) < 3) << "outside the house";
    EXPECT_LT(glm::length(now - car), glm::length(behind)) << "nearer the vehicle";
    // Being nearer is not enough, since a camera thrown to the front could be near too. A positive
    // dot product keeps it on the side it started from.
    EXPECT_GT(glm::dot(now - car, behind), 0.0f) << "still behind it";

    // Stopped, the camera freezes where it was, outside.
    level->showLevelFailed();
    Frames(3);
    // Exact equality on purpose: even a small step of smoothing or following after the failure
    // would show.
    EXPECT_EQ(cam->transform().position(), now);
}
