// A course's objects from its shared art: only transforms, components and colliders are new per build.
#include "scenes/CourseBuilder.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CompoundCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "content/CourseInfo.h"
#include "scenes/CourseSprites.h"
#include "scenes/FarScenery.h"
#include "scenes/FinishTape.h"
#include "content/SceneryKit.h"
#include "scenes/VehicleFactory.h"
#include "vehicle/RotateObject.h"
#include "vehicle/UpDownObject.h"

namespace courier {

using engine::GameObject;
using engine::Vector3;

namespace {

// Fills a parent object with a drivable course, taking the meshes and collider boxes from the
// shared art and placing things through the course's geometry. BuildCourse is the way in: it lays
// the ground, road and markings, then hands the parent to one helper for each group of objects.
// Drawn makes the visible ones, and the helpers add colliders, triggers, bodies and movement to
// what it returns. Several collider sizes here repeat numbers used to build the meshes in
// CourseArt::Make, so the two must change together.
GameObject* Drawn(const char* name, engine::Transform* parent, const std::shared_ptr<engine::Mesh>& mesh) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::MeshFilter>(mesh);
    // The meshes carry their colours in their vertices, so they need no materials of their own.
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
    return go;
}

// Turns about the vertical only, so whatever is placed with it stands upright on a slope.
engine::Quaternion Yaw(float deg) { return engine::Math::AngleAxis(deg, Vector3(0, 1, 0)); }

void Finish(engine::Transform* parent, const CourseArt& art) {
    const CourseGeometry& course = *art.geometry;
    const CourseLayout& layout = course.layout();
    const float d = layout.finishLine.distance;
    // Must be the same sum as in CourseArt::Make, or the colliders part from the posts and tape
    // they stand for. A half width of 4 gives 9.6.
    const float span = 2.0f * course.HalfWidthAt(d) + 1.6f;
    const Vector3 at = course.SurfacePoint(d, layout.finishLine.offset);
    const engine::Quaternion facing = Yaw(course.At(d).heading);

    GameObject* gate = Drawn("FinishGate", parent, art.gate);
    gate->transform().SetPosition(at);
    gate->transform().SetRotation(facing);
    // Only the posts are solid. The banner, whose lower edge is at 4.725, has no collider.
    for (float side : {-1.0f, 1.0f})
        gate->AddComponent<engine::BoxCollider>(Vector3(side * (span * 0.5f + 0.25f), 2.8f, 0), Vector3(0.4f, 5.6f, 0.4f));

    // The tape across the road: the vehicle's body meets it, which ends the level, and knocks it away.
    GameObject* tape = Drawn("FinishLine", parent, art.tape);
    tape->SetTag("finishline");
    tape->SetLayer(engine::Physics::IgnoreRaycastLayer);  // wheels roll over it, should it land on the road
    tape->transform().SetPosition(at + Vector3(0, 1.3f, 0));
    tape->transform().SetRotation(facing);
    // One box covers the whole row of coloured cells, which together are as long as the span.
    tape->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(span, 0.12f, 0.12f));
    auto* rb = tape->AddComponent<engine::Rigidbody>();
    rb->SetMass(0.5f);
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(0.5f);
    // Nothing ties the tape to the posts; without gravity it hangs where it was put until
    // something hits it.
    rb->SetUseGravity(false);
    tape->AddComponent<FinishTape>();
}

void GoldTyres(engine::Transform* parent, const CourseArt& art, FarScenery* far) {
    const CourseGeometry& course = *art.geometry;
    for (const CourseSpot& s : course.layout().goldTyres) {
        GameObject* tyre = GameObject::Create("goldtyre", parent);
        tyre->SetLayer(engine::Physics::IgnoreRaycastLayer);  // a trigger the wheels must not stand on
        tyre->transform().SetPosition(course.SurfacePoint(s.distance, s.offset, 1.0f + s.height));
        tyre->AddComponent<engine::SphereCollider>(Vector3(0), 0.9f)->SetIsTrigger(true);
        // Only the look spins: the trigger stays put.
        GameObject* ring = Drawn("Spin", &tyre->transform(), art.tyre);
        // Past a shortened draw distance it goes; its glint, unfogged, stays.
        far->AddStandingInFog(*ring->GetComponent<engine::MeshRenderer>());
        auto* spin = ring->AddComponent<RotateObject>();
        spin->rotationSpeed = 120.0f;
        spin->rotaionAxis = "Y";
    }
}

// The exit volume hugs the road: one trigger of many boxes, so passing from box to box is no exit.
void Exit(engine::Transform* parent, const CourseArt& art) {
    GameObject* exit = GameObject::Create("exitcollider", parent);
    exit->SetLayer(engine::Physics::IgnoreRaycastLayer);
    // The object is given no position, so the boxes must already be in the course's own
    // coordinates.
    exit->AddComponent<engine::CompoundCollider>(art.exitBoxes)->SetIsTrigger(true);
}

// Obstacles get a collider but no body of their own, so nothing here lets a hit push them along.
void Obstacles(engine::Transform* parent, const CourseArt& art) {
    const CourseGeometry& course = *art.geometry;
    for (const CourseObstacle& o : course.layout().obstacles) {
        GameObject* go = Drawn("Obstacle", parent, SceneryKit::ObstacleMesh(o.kind));
        go->transform().SetPosition(course.SurfacePoint(o.at.distance, o.at.offset, o.at.height));
        go->transform().SetRotation(Yaw(course.At(o.at.distance).heading + o.yaw));
        const Vector3 size = ObstacleSize(o.kind);
        // The origin is at the obstacle's foot, so the box is raised by half its height: one 2
        // high is centred at 1.
        go->AddComponent<engine::BoxCollider>(Vector3(0, size.y * 0.5f, 0), size);
    }
}

// Flat surfaces cast no shadow worth drawing into the shadow map.
void Flat(GameObject& go) { go.GetComponent<engine::MeshRenderer>()->castShadows = false; }

// The road lies 3 cm over the grass and its markings 1.2 cm over the road, closer than the depth
// buffer tells apart far away: each layer's pieces go in a later queue, so they are drawn after
// every piece of the layer beneath, wherever the camera is.
std::shared_ptr<engine::Material> LayerMaterial(int layer) {
    static std::weak_ptr<engine::Material> shared[2];
    if (auto m = shared[layer - 1].lock()) return m;
    auto m = std::make_shared<engine::Material>(*VertexColourMaterial());
    m->SetRenderQueue(engine::RenderQueue::Geometry + layer);
    shared[layer - 1] = m;
    return m;
}

// How a layer's pieces meet the draw distance.
enum class Reach { Horizon, StandsInFog, Cut };

// One layer of the course surface: its pieces under `holder`, left out when out of view and, as
// `reach` says, beyond the draw distance.
void Layer(GameObject* holder, const std::vector<std::shared_ptr<engine::Mesh>>& pieces, int layer, bool shadows,
           FarScenery* far, Reach reach) {
    for (const auto& mesh : pieces) {
        GameObject* go = Drawn(holder->name().c_str(), &holder->transform(), mesh);
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (layer > 0) r->SetSharedMaterial(LayerMaterial(layer));
        r->castShadows = shadows;
        if (reach == Reach::Cut) far->Add(*r);
        else if (reach == Reach::StandsInFog) far->AddStandingInFog(*r);
    }
}

void Scenery(engine::Transform* parent, const CourseArt& art, FarScenery* far) {
    for (const CourseArt::SceneryTile& tile : art.scenery) {
        GameObject* go = Drawn("Scenery", parent, tile.mesh);
        if (!tile.solids.empty()) go->AddComponent<engine::CompoundCollider>(tile.solids);
        // The detailed tile casts its shadow through its simple form: a few boxes per piece.
        auto* detailed = go->GetComponent<engine::MeshRenderer>();
        detailed->castShadows = false;
        engine::MeshRenderer* simple = tile.simple ? Drawn("SceneryLow", parent, tile.simple)->GetComponent<engine::MeshRenderer>() : nullptr;
        far->Add(*detailed, simple);
    }
    if (art.water) Flat(*Drawn("Water", parent, art.water));
    if (art.bridges) Drawn("Bridges", parent, art.bridges);
    if (!art.railings.empty()) GameObject::Create("Railings", parent)->AddComponent<engine::CompoundCollider>(art.railings);
}

// Each prop is a fixed root with a collider and a spinning head as its child. Turbines and beacons
// are dealt with first and skip the rest of the loop.
void Props(engine::Transform* parent, const CourseArt& art) {
    const CourseGeometry& course = *art.geometry;
    for (const CourseProp& p : course.layout().props) {
        if (p.kind == CourseProp::Kind::Turbine || p.kind == CourseProp::Kind::Beacon) {
            const bool turbine = p.kind == CourseProp::Kind::Turbine;
            GameObject* root = Drawn(turbine ? "Turbine" : "Lighthouse", parent, turbine ? art.turbineTower : art.lighthouse);
            root->transform().SetPosition(course.SurfacePoint(p.at.distance, p.at.offset, p.at.height));
            // The rotor faces the road.
            root->transform().SetRotation(Yaw(course.At(p.at.distance).heading + (p.at.offset >= 0.0f ? -90.0f : 90.0f)));
            // The box stands on the root's origin and reaches 8 up, wide for the lighthouse and
            // narrow for the turbine's mast.
            root->AddComponent<engine::BoxCollider>(Vector3(0, 4.0f, 0), Vector3(turbine ? 1.4f : 4.0f, 8.0f, turbine ? 1.4f : 4.0f));
            GameObject* head = Drawn(turbine ? "Rotor" : "Lamp", &root->transform(), turbine ? art.turbineRotor : art.lighthouseLamp);
            // Set in the root's own space, so the rotor stays in front of the tower whichever way
            // the tower was turned.
            head->transform().SetLocalPosition(turbine ? Vector3(0, SceneryKit::kTurbineHub + 0.4f, 1.1f)
                                                       : Vector3(0, SceneryKit::kLighthouseLamp, 0));
            auto* spin = head->AddComponent<RotateObject>();
            spin->rotationSpeed = p.speed;
            spin->rotaionAxis = turbine ? "Z" : "Y";
            continue;
        }
        // Any kind that isn't a windmill becomes a sign from here on.
        const bool windmill = p.kind == CourseProp::Kind::Windmill;
        GameObject* root = Drawn(windmill ? "Windmill" : "Sign", parent, art.mast);
        root->transform().SetPosition(course.SurfacePoint(p.at.distance, p.at.offset, p.at.height));
        // The same quarter turn is used on both sides of the road, unlike the towers above: a
        // heading of 30 gives 120 at any offset.
        root->transform().SetRotation(Yaw(course.At(p.at.distance).heading + 90.0f));
        // Matches the mast mesh, 5 tall and 0.35 thick, and leaves the moving head without a
        // collider.
        root->AddComponent<engine::BoxCollider>(Vector3(0, 2.5f, 0), Vector3(0.35f, 5.0f, 0.35f));
        GameObject* head = Drawn(windmill ? "Rotor" : "Board", &root->transform(), windmill ? art.rotor : art.board);
        auto* spin = head->AddComponent<RotateObject>();
        spin->rotationSpeed = p.speed;
        // The rotor is centred on the mast's top and its blades start 0.27 forward, clear of the
        // mast's face at 0.175. The board, 1.4 high, hangs down to 4.9 and so overlaps the mast's
        // top by 0.1.
        head->transform().SetLocalPosition(windmill ? Vector3(0, 5.0f, 0.3f) : Vector3(0, 5.6f, 0));
        spin->rotaionAxis = windmill ? "Z" : "y";
    }
    // Sliders are plain points and not spots along the road, so they are used as they are, without
    // the surface lookup.
    for (const Vector3& at : course.layout().sliders) {
        GameObject* crate = Drawn("Parcel", parent, art.parcel);
        crate->transform().SetPosition(at);
        crate->AddComponent<UpDownObject>();
    }
    // Null when the course has no sliders, as the rails are only built for them.
    if (art.conveyors) Drawn("Conveyors", parent, art.conveyors);
}

}  // namespace

void BuildCourse(GameObject& parent, const CourseArt& art) {
    engine::Transform* p = &parent.transform();
    parent.AddComponent<CourseInfo>(art.geometry);
    auto* far = parent.AddComponent<FarScenery>();
    // Colliders stay whole; only the drawn surface is in pieces.
    GameObject* ground = GameObject::Create("Ground", p);
    ground->AddComponent<engine::BoxCollider>(art.groundCenter, art.groundSize);
    // The grass past the fog's end still meets the sky in fog colour; the sky itself is not, so the
    // grass is kept to the horizon, and so is the road on its embankments at the full distance (a
    // shortened one, a lesser picture anyway, leaves it out: it is the most of the vertex work).
    // The markings always lie on drawn road, fog on fog.
    Layer(ground, art.ground, 0, false, far, Reach::Horizon);
    // Wholly past a shortened draw distance, a piece of grass is one quad.
    if (art.groundFar.size() == art.ground.size()) {
        GameObject* quads = GameObject::Create("GroundFar", p);
        for (std::size_t i = 0; i < art.groundFar.size(); ++i) {
            auto* quad = Drawn("GroundFar", &quads->transform(), art.groundFar[i])->GetComponent<engine::MeshRenderer>();
            Flat(quad->gameObject());
            far->AddGrass(*ground->transform().GetChild(static_cast<int>(i))->gameObject().GetComponent<engine::MeshRenderer>(), *quad);
        }
    }
    GameObject* road = GameObject::Create("Road", p);
    road->AddComponent<engine::MeshCollider>()->SetMesh(art.roadVertices, art.roadIndices);
    Layer(road, art.road, 1, true, far, Reach::StandsInFog);
    Layer(GameObject::Create("Markings", p), art.markings, 2, false, far, Reach::Cut);
    Finish(p, art);
    GoldTyres(p, art, far);
    Exit(p, art);
    Props(p, art);
    Obstacles(p, art);
    Scenery(p, art, far);
    AddCourseSprites(parent, art);
}

}  // namespace courier
