// The selection screen's objects: a showroom with the three vehicles one behind another along z, the
// main camera that glides between them, and the interface with its level popup far below.
#include "scenes/CarSelectionScene.h"

#include "animate/Animate.h"
#include "effects/AutomaticPositioning1.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/GameObject.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/CommonFunctions.h"
#include "game/carselection.h"
#include "game/menu.h"
#include "scenes/HudResize.h"
#include "content/MeshBuilder.h"
#include "scenes/SceneEffects.h"
#include "content/CourseTable.h"
#include "content/ShowroomLayout.h"
#include "scenes/Turntable.h"
#include "scenes/BayDoor.h"
#include "scenes/LevelPopupChrome.h"
#include "scenes/UiKit.h"
#include "scenes/VehicleFactory.h"
#include "scenes/VehicleNameplate.h"
#include "vehicle/VehicleTuning.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Far below the showroom: the interface's touch boxes meet nothing of it.
const Vector3 kUiOrigin(0.0f, -3000.0f, 0.0f);
// The screen buttons' released scale; their meshes give each its size on screen.
const Vector3 kButtonScale(3.84f, 2.94f, 1.0f);
// The level popup opens to this scale; its own buttons rest at (1.8, 0.855) and its tiles at (3, 2).
constexpr float kPopup = carselection::kPopupScaleY;
const Vector3 kPopupButtonScale(1.8f, 0.855f, 1.0f);
const Vector3 kTileScale(3.0f, 2.0f, 1.0f);
// The popup hangs from above the top edge: flattened it is off screen, open it fills the middle.
constexpr float kPopupHangY = 6.0f;
constexpr int kColumns = 5;
constexpr float kTileOnScreen = 1.8f;  // world units of a tile's side, open
// The popup's panel, world units on screen, open: its size and its middle's height about the screen's.
const Vector2 kPanel(12.6f, 8.4f);
constexpr float kPanelY = -0.1f;

const ShowroomLayout& Layout() {
    // One camera place per vehicle of the game, no more.
    static const ShowroomLayout layout = ShowroomLayout::Load(engine::AssetPath("showroom.json"), CourseTable::kVehicles);
    return layout;
}

const VehicleCatalog& Vehicles() {
    const VehicleCatalog& catalog = VehicleCatalog::Game();
    return catalog;
}

// A mesh size that shows at `onScreen` world units under `scale` and its parents' `parents` scale.
Vector2 MeshFor(const Vector2& onScreen, const Vector3& scale, float parents = 1.0f) {
    // Dividing by both scales cancels them: 1.15 by 1.15 under kButtonScale gives a mesh of about
    // 0.30 by 0.39, which shows square again. No scale may be zero.
    return Vector2(onScreen.x / (scale.x * parents), onScreen.y / (scale.y * parents));
}

void Look() {
    // The sky material is made once and reused whenever the scene is built again.
    static const std::shared_ptr<engine::Material> sky = engine::RenderSettings::MakeGradientSky(
        Color(0.28f, 0.55f, 0.92f, 1), Color(0.86f, 0.93f, 0.98f, 1), Color(0.55f, 0.62f, 0.52f, 1));
    engine::RenderSettings::SetSkybox(sky);
    engine::RenderSettings::SetAmbientLight(Color(0.55f, 0.58f, 0.64f, 1));
    engine::RenderSettings::SetFog(true);
    // Linear fog leaves things nearer than 35 units clear, is half strength at 87.5 and complete
    // from 140. Its colour equals the second sky colour, so the distant floor blends into the sky
    // instead of ending in a visible edge.
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogColor(Color(0.86f, 0.93f, 0.98f, 1));
    engine::RenderSettings::SetFogStartDistance(35.0f);
    engine::RenderSettings::SetFogEndDistance(140.0f);
    engine::RenderSettings::SetShadowDistance(40.0f);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles(Vector3(48, -30, 0));
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    engine::RenderSettings::SetSun(light);
}

// Depot colours.
const Color kGrass(0.47f, 0.66f, 0.42f, 1), kYard(0.40f, 0.42f, 0.46f, 1), kPaint(0.95f, 0.95f, 0.92f, 1),
    kYellow(0.98f, 0.78f, 0.16f, 1), kBrick(0.74f, 0.38f, 0.29f, 1), kBrickDark(0.55f, 0.27f, 0.22f, 1),
    kStone(0.86f, 0.84f, 0.80f, 1), kSteel(0.30f, 0.33f, 0.38f, 1), kDoor(0.80f, 0.84f, 0.88f, 1),
    kSlat(0.66f, 0.71f, 0.77f, 1), kGlass(0.55f, 0.74f, 0.88f, 1), kOrange(0.95f, 0.50f, 0.13f, 1),
    kPallet(0.70f, 0.52f, 0.32f, 1), kCardboard(0.80f, 0.62f, 0.40f, 1), kCardboardLight(0.88f, 0.72f, 0.50f, 1);

constexpr float kYardHalfWidth = 16.0f;  // the depot's paved yard, either side of the vehicles' line
constexpr float kDoorWidth = 7.0f, kDoorHeight = 5.0f, kWallHeight = 6.6f, kWallDepth = 0.6f, kWallHalfWidth = 40.0f;
constexpr float kPlinthHeight = 0.3f;
constexpr float kVanRadius = 3.4f;  // the turntable the layout's vehicle distance was chosen for

// The ground: grass with the depot's yard along the vehicles' line and its edge lines.
std::shared_ptr<engine::Mesh> FloorMesh(float z0, float z1) {
    MeshBuilder b;
    b.AddQuad(Vector3(-300, 0, z0 - 150), Vector3(-300, 0, z1 + 150), Vector3(300, 0, z1 + 150), Vector3(300, 0, z0 - 150),
              kGrass, Vector3(0, 1, 0));
    const float w = kYardHalfWidth;
    b.AddQuad(Vector3(-w, 0.01f, z0 - 20), Vector3(-w, 0.01f, z1), Vector3(w, 0.01f, z1), Vector3(w, 0.01f, z0 - 20), kYard,
              Vector3(0, 1, 0));
    for (float x : {-w + 0.6f, w - 0.6f})
        b.AddQuad(Vector3(x - 0.1f, 0.02f, z0 - 20), Vector3(x - 0.1f, 0.02f, z1), Vector3(x + 0.1f, 0.02f, z1),
                  Vector3(x + 0.1f, 0.02f, z0 - 20), kPaint, Vector3(0, 1, 0));
    return b.ToMesh("ShowroomFloor");
}

// A flat strip of paint on the yard from a to b, `width` wide.
void Paint(MeshBuilder& b, const Vector3& a, const Vector3& c, float width, const Color& colour) {
    const Vector3 along = glm::normalize(c - a), side = glm::cross(Vector3(0, 1, 0), along) * (width * 0.5f);
    const Vector3 up(0, 0.025f, 0);
    b.AddQuad(a - side + up, c - side + up, c + side + up, a + side + up, colour, Vector3(0, 1, 0));
}

// One bay's markings: the yellow box round the turntable with hatched corners, and the white dashed
// lane the camera comes up along.
std::shared_ptr<engine::Mesh> BayMarkings(float cameraZ, float centreZ, float radius) {
    MeshBuilder b;
    const float h = radius + 0.7f;
    const Vector3 c(0, 0, centreZ);
    const Vector3 corners[4] = {c + Vector3(-h, 0, -h), c + Vector3(h, 0, -h), c + Vector3(h, 0, h), c + Vector3(-h, 0, h)};
    for (int i = 0; i < 4; ++i) Paint(b, corners[i], corners[(i + 1) % 4], 0.2f, kYellow);
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner = corners[i], in = glm::normalize(c - corner);
        for (int k = 1; k <= 3; ++k) {
            const float d = 0.45f * static_cast<float>(k);
            const Vector3 x = Vector3(in.x > 0 ? d : -d, 0, 0), z = Vector3(0, 0, in.z > 0 ? d : -d);
            Paint(b, corner + x, corner + z, 0.14f, kYellow);
        }
    }
    for (float z = cameraZ - 4.0f; z + 1.6f < centreZ - h - 0.6f; z += 3.2f)
        Paint(b, Vector3(0, 0, z), Vector3(0, 0, z + 1.6f), 0.22f, kPaint);
    // The stop line in front of the bay.
    Paint(b, Vector3(-2.2f, 0, centreZ - h - 0.5f), Vector3(2.2f, 0, centreZ - h - 0.5f), 0.35f, kPaint);
    return b.ToMesh("BayMarkings");
}

// A round stage sized to its vehicle: an orange side that shades round, a pale top with a grey ring
// near its edge.
std::shared_ptr<engine::Mesh> PlinthMesh(float radius) {
    constexpr int kSegments = 72;
    MeshBuilder b;
    b.AddCylinderY(Vector3(0, -kPlinthHeight * 0.5f, 0), radius, kPlinthHeight, kSegments, Color(0.93f, 0.55f, 0.16f, 1),
                   Color(0.82f, 0.84f, 0.87f, 1));
    b.AddCylinderY(Vector3(0, kPlinthHeight * 0.5f, 0), radius - 0.35f, 0.01f, kSegments, Color(0.95f, 0.94f, 0.91f, 1),
                   Color(0.95f, 0.94f, 0.91f, 1));
    return b.ToMesh("Plinth");
}

// The back of a bay: the depot's brick front across the yard with a roller door in the middle that
// the camera glides through, windows and a sign board. The door itself is its own object.
std::shared_ptr<engine::Mesh> BayWallMesh() {
    static std::shared_ptr<engine::Mesh> mesh;
    if (mesh) return mesh;
    MeshBuilder b;
    const float d = kWallDepth, hw = kDoorWidth * 0.5f, side = kWallHalfWidth - hw;
    // Wall either side of the door and the lintel over it (local z 0 is the front face).
    for (float sign : {-1.0f, 1.0f})
        b.AddBox(Vector3(sign * (hw + side * 0.5f), kWallHeight * 0.5f, d * 0.5f), Vector3(side, kWallHeight, d), kBrick);
    b.AddBox(Vector3(0, (kDoorHeight + kWallHeight) * 0.5f, d * 0.5f), Vector3(kDoorWidth, kWallHeight - kDoorHeight, d), kBrick);
    // A dark plinth course and a stone coping.
    b.AddBox(Vector3(0, 0.35f, -0.02f), Vector3(kWallHalfWidth * 2, 0.7f, 0.1f), kBrickDark);
    b.AddBox(Vector3(0, kWallHeight + 0.15f, d * 0.5f), Vector3(kWallHalfWidth * 2 + 0.3f, 0.3f, d + 0.3f), kStone);
    // Pilasters.
    for (float x = hw + 3.0f; x < kWallHalfWidth; x += 6.0f)
        for (float sign : {-1.0f, 1.0f})
            b.AddBox(Vector3(sign * x, kWallHeight * 0.5f, -0.1f), Vector3(0.6f, kWallHeight, 0.2f), kBrickDark);
    // The door's steel frame with yellow guard posts.
    for (float sign : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(sign * (hw + 0.15f), kDoorHeight * 0.5f, -0.08f), Vector3(0.3f, kDoorHeight, 0.16f), kSteel);
        b.AddCylinderY(Vector3(sign * (hw + 0.7f), 0, -0.6f), 0.18f, 1.1f, 20, kYellow, kYellow);
    }
    b.AddBox(Vector3(0, kDoorHeight + 0.15f, -0.08f), Vector3(kDoorWidth + 0.6f, 0.3f, 0.16f), kSteel);
    // Windows in two rows, with sills.
    for (float x : {6.0f, 12.0f, 18.0f, 24.0f})
        for (float sign : {-1.0f, 1.0f})
            for (float y : {2.2f, 4.8f}) {
                b.AddBox(Vector3(sign * x, y, -0.04f), Vector3(2.2f, 1.5f, 0.08f), kGlass);
                b.AddBox(Vector3(sign * x, y - 0.85f, -0.1f), Vector3(2.5f, 0.16f, 0.2f), kStone);
            }
    // The sign board over the door.
    b.AddBox(Vector3(0, kDoorHeight + 0.8f, -0.12f), Vector3(5.6f, 0.9f, 0.12f), kOrange);
    b.AddBox(Vector3(0, kDoorHeight + 0.8f, -0.06f), Vector3(5.9f, 1.1f, 0.06f), kStone);
    mesh = b.ToMesh("BayWall");
    return mesh;
}

std::shared_ptr<engine::Mesh> RollerDoorMesh() {
    static std::shared_ptr<engine::Mesh> mesh;
    if (mesh) return mesh;
    MeshBuilder b;
    b.AddBox(Vector3(0, kDoorHeight * 0.5f, 0), Vector3(kDoorWidth, kDoorHeight, 0.1f), kDoor);
    for (float y = 0.35f; y < kDoorHeight; y += 0.45f)
        b.AddBox(Vector3(0, y, -0.06f), Vector3(kDoorWidth - 0.1f, 0.07f, 0.04f), kSlat);
    b.AddBox(Vector3(0, 0.08f, -0.07f), Vector3(kDoorWidth, 0.16f, 0.06f), kSteel);
    mesh = b.ToMesh("RollerDoor");
    return mesh;
}

// Things of a working depot at the edges of a bay: pallets of parcels, cones, a lamp post.
std::shared_ptr<engine::Mesh> DepotPropsMesh() {
    static std::shared_ptr<engine::Mesh> mesh;
    if (mesh) return mesh;
    MeshBuilder b;
    const auto pallet = [&b](const Vector3& at, int layers, float turn) {
        const engine::Quaternion q = engine::Math::AngleAxis(turn, Vector3(0, 1, 0));
        b.AddBox(at + Vector3(0, 0.07f, 0), Vector3(1.3f, 0.14f, 1.1f), kPallet, q);
        for (int l = 0; l < layers; ++l)
            for (int i = 0; i < 4; ++i) {
                const Vector3 off(i % 2 ? 0.31f : -0.31f, 0.14f + 0.27f + 0.54f * static_cast<float>(l), i / 2 ? 0.26f : -0.26f);
                b.AddBox(at + q * off, Vector3(0.6f, 0.52f, 0.5f), (i + l) % 2 ? kCardboard : kCardboardLight, q);
            }
    };
    const auto cone = [&b](const Vector3& at) {
        b.AddBox(at + Vector3(0, 0.03f, 0), Vector3(0.55f, 0.06f, 0.55f), kOrange);
        for (int i = 0; i < 5; ++i) {
            const float r = 0.22f - 0.04f * static_cast<float>(i);
            b.AddCylinderY(at + Vector3(0, 0.06f + 0.15f * static_cast<float>(i), 0), r, 0.15f, 16, i == 2 ? kPaint : kOrange,
                           i == 2 ? kPaint : kOrange);
        }
    };
    pallet(Vector3(-9.0f, 0, 3.5f), 2, 8.0f);
    pallet(Vector3(-10.6f, 0, 4.2f), 1, -5.0f);
    pallet(Vector3(-9.6f, 0.14f + 1.08f, 3.6f), 1, 20.0f);  // on top of the first stack
    pallet(Vector3(9.4f, 0, 5.0f), 1, -12.0f);
    for (const Vector3& at : {Vector3(6.2f, 0, -1.5f), Vector3(6.9f, 0, 0.2f), Vector3(-6.4f, 0, -0.8f)}) cone(at);
    // A lamp post on each side.
    for (float x : {-13.0f, 13.0f}) {
        b.AddCylinderY(Vector3(x, 0, 6.5f), 0.14f, 6.0f, 12, kSteel, kSteel);
        b.AddBox(Vector3(x * 0.94f, 6.0f, 6.5f), Vector3(1.6f, 0.16f, 0.3f), kSteel);
        b.AddBox(Vector3(x * 0.9f, 5.85f, 6.5f), Vector3(0.7f, 0.14f, 0.4f), kPaint);
    }
    mesh = b.ToMesh("DepotProps");
    return mesh;
}

// The radius a vehicle sweeps as it turns, from its model's vertices about the turntable's axis.
float SweptRadius(GameObject& table) {
    std::vector<engine::MeshRenderer*> parts;
    table.GetComponentsInChildren<engine::MeshRenderer>(parts, true);
    float r = 0.0f;
    for (const engine::MeshRenderer* part : parts)
        if (const engine::Mesh* mesh = part->drawnMesh())
            for (const Vector3& v : mesh->vertices()) {
                const Vector3 local = table.transform().InverseTransformPoint(part->transform().TransformPoint(v));
                r = std::max(r, std::sqrt(local.x * local.x + local.z * local.z));
            }
    return r;
}

GameObject* Static(const std::string& name, const Vector3& at, std::shared_ptr<engine::Mesh> mesh) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<engine::MeshFilter>(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
    return go;
}

void Showroom(std::vector<std::string>& names) {
    const ShowroomLayout& layout = Layout();
    const std::vector<float>& stops = layout.cameraposition;
    const std::size_t bays = stops.size();
    const float spacing = bays > 1 ? (stops.back() - stops.front()) / static_cast<float>(bays - 1) : 30.0f;
    Static("Floor", Vector3(0), FloorMesh(stops.front(), stops.back() + spacing));
    for (std::size_t i = 0; i < bays; ++i) {
        VehicleTuning t = Vehicles().Get(static_cast<int>(i));  // the first vehicle, with a log line, when the file lacks one
        t.index = static_cast<int>(i);
        names.push_back(t.name);
        // The vehicle stands on a turntable that the director turns, first showing its front and one side.
        GameObject* table = GameObject::Create("Turntable" + std::to_string(i));
        BuildVehicleModel(t, &table->transform());
        const float radius = std::max(2.5f, SweptRadius(*table) + 0.35f);
        // A longer vehicle stands a little farther back, so that it turns inside the picture too.
        const float z = stops[i] + layout.vehicleDistance + std::max(0.0f, radius - kVanRadius);
        table->transform().SetPosition(Vector3(0, kPlinthHeight, z));
        table->transform().SetRotation(engine::Math::AngleAxis(layout.vehicleHeading, Vector3(0, 1, 0)));
        auto* turn = table->AddComponent<Turntable>();
        turn->id = Turntable::kId + static_cast<int>(i);
        turn->degreesPerSecond = layout.turntableSpeed;
        turn->restHeading = layout.vehicleHeading;
        turn->viewZ = stops[i];
        turn->viewReach = 0.5f * spacing;

        Static("Plinth" + std::to_string(i), Vector3(0, kPlinthHeight * 0.5f, z), PlinthMesh(radius));
        Static("Markings" + std::to_string(i), Vector3(0), BayMarkings(stops[i], z, radius));
        Static("Props" + std::to_string(i), Vector3(0, 0, z), DepotPropsMesh());

        // The bay's back wall, behind the turning vehicle and short of the next camera stop.
        const float next = i + 1 < bays ? stops[i + 1] : stops[i] + spacing;
        const float wallZ = std::min(z + radius + 6.5f, 0.5f * (z + radius + next));
        Static("Wall" + std::to_string(i), Vector3(0, 0, wallZ), BayWallMesh());
        GameObject* door = Static("Door" + std::to_string(i), Vector3(0, 0, wallZ + 0.2f), RollerDoorMesh());
        auto* roll = door->AddComponent<BayDoor>();
        roll->fromZ = stops[i];
        roll->toZ = i + 1 < bays ? stops[i + 1] : stops[i];
        roll->travel = kDoorHeight;
    }
}

GameObject* ScreenButton(const char* name, engine::Transform* ui, const Vector3& at, const Vector2& onScreen, const char* art,
                         carselection& screen, bool round = true) {
    if (!round) return UiKit::Button(name, ui, at, MeshFor(onScreen, kButtonScale), kButtonScale, art, screen.allColliders);
    return UiKit::RoundButton(name, ui, at, MeshFor(onScreen, kButtonScale), kButtonScale, art, screen.allColliders);
}

void ScreenButtons(carselection& screen, engine::Transform* ui, engine::Camera* cam, const std::vector<std::string>& names) {
    GameObject* back = ScreenButton("btnBack", ui, Vector3(-5.8f, 4.0f, 0), Vector2(1.15f, 1.15f), "btn_back", screen);
    GameObject* prev = ScreenButton("btnPrevcar", ui, Vector3(-5.6f, -0.4f, 0), Vector2(1.45f, 1.45f), "btn_prev", screen);
    GameObject* next = ScreenButton("btnNextcar", ui, Vector3(5.6f, -0.4f, 0), Vector2(1.45f, 1.45f), "btn_next", screen);
    GameObject* go = ScreenButton("btnGo", ui, Vector3(0, -3.9f, 0), Vector2(3.6f, 1.05f), "btn_green", screen, false);
    UiKit::Caption(go, 0, "Select", 0.5f, Vector2(1, 1), UiKit::kWhite);
    for (GameObject* b : {back, prev, next}) b->AddComponent<AutomaticPositioning1>()->UICamera = cam;

    GameObject* plate = UiKit::Picture("nameplate", ui, Vector3(0, 4.0f, 0.05f), Vector2(5.2f, 1.05f), Vector3(1, 1, 1), "badge");
    engine::TextMesh* name = UiKit::Label("vehicleName", &plate->transform(), Vector3(0, 0.04f, -0.05f), "", 0.36f, UiKit::kInk);
    auto* nameplate = name->gameObject().AddComponent<VehicleNameplate>();
    nameplate->screen = &screen;
    nameplate->names = names;
}

// Tile faces and their number, drawn at the tile's size on screen.
GameObject* Face(GameObject* tile, const char* face, const char* art, const Vector2& mesh, const std::string& number,
                 const Color& ink, bool on, float numberY = 0.03f) {
    const Vector2 parents(kTileScale.x * kPopup, kTileScale.y * kPopup);
    GameObject* f = UiKit::Picture(face, &tile->transform(), Vector3(0, 0, -0.01f), mesh, Vector3(1, 1, 1), art, parents);
    if (!number.empty()) {
        engine::TextMesh* t = UiKit::Label("number", &f->transform(), Vector3(0, numberY / parents.y, -0.01f), number, 0.62f, ink);
        t->transform().SetLocalScale(Vector3(1.0f / parents.x, 1.0f / parents.y, 1));
    }
    f->SetActive(on);
    return f;
}

// The cleared face's row of stars under its number, one picture per count; the screen shows the one earned.
void StarRows(GameObject* cleared) {
    const Vector2 parents(kTileScale.x * kPopup, kTileScale.y * kPopup);
    const Vector2 size(1.26f, 0.42f);
    for (int n = 1; n <= 3; ++n)
        UiKit::Picture("stars" + std::to_string(n), &cleared->transform(), Vector3(0, -0.42f / parents.y, -0.01f),
                       Vector2(size.x / parents.x, size.y / parents.y), Vector3(1, 1, 1), "tile_stars_" + std::to_string(n),
                       parents)
            ->SetActive(false);
}

// The tile's record, hidden until the level has one: a medal on its top right corner and the best
// time under the tile's number, on a plate hanging from its bottom edge.
void RecordFaces(GameObject* tile) {
    const Vector2 parents(kTileScale.x * kPopup, kTileScale.y * kPopup);
    GameObject* holder = GameObject::Create("record", &tile->transform());
    holder->SetLayer(UiKit::kLayer);
    holder->transform().SetLocalPosition(Vector3(0, 0, -0.03f));
    holder->transform().SetLocalScale(Vector3(1.0f / parents.x, 1.0f / parents.y, 1));
    const float half = kTileOnScreen * 0.5f;
    for (const char* medal : {"gold", "silver", "bronze", "tick"})
        UiKit::Picture(medal, &holder->transform(), Vector3(half - 0.1f, half - 0.08f, 0), Vector2(0.8f, 0.8f),
                       Vector3(1, 1, 1), std::string("medal_") + medal, Vector2(1, 1))
            ->SetActive(false);
    GameObject* plate = UiKit::Picture("plate", &holder->transform(), Vector3(0, -half - 0.07f, 0.005f),
                                       Vector2(1.8f, 0.4f), Vector3(1, 1, 1), "plate_time", Vector2(1, 1));
    (void)plate;
    UiKit::Label("best", &holder->transform(), Vector3(0, -half - 0.06f, -0.005f), "", 0.25f, UiKit::kInk);
    holder->SetActive(false);
}

void LevelPopup(carselection& screen, const std::vector<std::string>& names) {
    GameObject* popup = GameObject::Create("popupLevels");
    popup->SetLayer(UiKit::kLayer);
    popup->transform().SetPosition(kUiOrigin + Vector3(0, kPopupHangY, -3));
    GameObject* content = GameObject::Create("content", &popup->transform());
    content->SetLayer(UiKit::kLayer);
    content->transform().SetLocalPosition(Vector3(0, -kPopupHangY / kPopup, 0));
    engine::Transform* c = &content->transform();
    const Vector2 shown(kPopup, kPopup);
    const float u = 1.0f / kPopup;  // world units on screen to the popup's units

    UiKit::Shade("shade", c, Vector3(0, 0, 0.3f), Vector2(40 * u, 12 * u));
    UiKit::Panel("panel", c, Vector3(0, kPanelY * u, 0.2f), Vector2(kPanel.x * u, kPanel.y * u), Vector3(1, 1, 1),
                 "panel_pause", shown);
    UiKit::Label("title", c, Vector3(-1.75f * u, 3.3f * u, 0), "Choose a level", 0.6f * u, UiKit::kInk);
    // Whose levels these are, on a badge inside the panel's top right corner, and in which mode
    // (progress is kept per mode) on a chip in the mode card's colour beside it.
    GameObject* badge = UiKit::Picture("vehicleBadge", c, Vector3(4.1f * u, 3.3f * u, -0.02f), Vector2(2.6f * u, 0.95f * u),
                                       Vector3(1, 1, 1), "badge", shown);
    const bool kids = menu::selectedType == 0;
    GameObject* mode = UiKit::Picture("modeBadge", c, Vector3(1.75f * u, 3.3f * u, -0.02f), Vector2(1.65f * u, 0.7f * u),
                                      Vector3(1, 1, 1), kids ? "badge_mode_kids" : "badge_mode_adult", shown);
    UiKit::Label("modeName", &mode->transform(), Vector3(0, 0.03f * u, -0.02f), kids ? "Kids" : "Adult", 0.3f * u,
                 UiKit::kWhite);
    engine::TextMesh* vehicle = UiKit::Label("vehicleName", &badge->transform(), Vector3(0, 0.03f * u, -0.02f), "", 0.3f * u,
                                             UiKit::kInk);
    auto* plate = vehicle->gameObject().AddComponent<VehicleNameplate>();
    plate->screen = &screen;
    plate->names = names;

    const Vector2 buttonMesh = MeshFor(Vector2(1.05f, 1.05f), kPopupButtonScale, kPopup);
    UiKit::RoundButton("btnBack", c, Vector3(-5.35f * u, 3.3f * u, -0.05f), buttonMesh, kPopupButtonScale, "btn_back",
                       screen.allCollidersPopup, shown);
    // Inside the panel's frame, clear of the tiles: an orange arrow on the orange frame reads as an oval.
    GameObject* prev = UiKit::RoundButton("btnPrev", c, Vector3(-5.45f * u, -0.1f * u, -0.05f), buttonMesh, kPopupButtonScale,
                                     "btn_prev", screen.allCollidersPopup, shown);
    GameObject* next = UiKit::RoundButton("btnNext", c, Vector3(5.45f * u, -0.1f * u, -0.05f), buttonMesh, kPopupButtonScale,
                                     "btn_next", screen.allCollidersPopup, shown);
    auto* chrome = popup->AddComponent<LevelPopupChrome>();
    chrome->screen = &screen;
    chrome->btnPrev = prev;
    chrome->btnNext = next;
    chrome->screenBadge = GameObject::Find("carselectionUI/nameplate");

    const Vector2 tileMesh = MeshFor(Vector2(kTileOnScreen, kTileOnScreen), kTileScale, kPopup);
    const int perPage = CommonFunctions::totalLevels / CommonFunctions::totalLevelPages;
    for (int page = 0; page < CommonFunctions::totalLevelPages; ++page) {
        GameObject* pg = GameObject::Create("page" + std::to_string(page), c);
        pg->SetLayer(UiKit::kLayer);
        // The first page in the middle, the others waiting off to the right.
        pg->transform().SetLocalPosition(Vector3(page == 0 ? 0.0f : carselection::kPageOutX, 0, -0.1f));
        screen.levelPages.emplace_back(pg);
        const std::string range = "Levels " + std::to_string(page * perPage + 1) + " to " + std::to_string((page + 1) * perPage);
        UiKit::Label("caption", &pg->transform(), Vector3(0, -3.05f * u, 0), range, 0.4f * u, UiKit::kInk);
        for (int i = 0; i < perPage; ++i) {
            const int level = page * perPage + i;
            const float x = (static_cast<float>(i % kColumns) - 2.0f) * 2.0f * u;
            const float y = (i < kColumns ? 1.05f : -1.2f) * u;
            GameObject* tile = GameObject::Create(std::to_string(level), &pg->transform());
            tile->SetLayer(UiKit::kLayer);
            tile->SetTag("level");
            tile->transform().SetLocalPosition(Vector3(x, y, 0));
            tile->transform().SetLocalScale(kTileScale);
            screen.allCollidersPopup.emplace_back(UiKit::Touchable(*tile, tileMesh));
            screen.levels.emplace_back(tile);
            const std::string number = std::to_string(level + 1);
            // A level whose state the store doesn't know is playable: it shows as unlocked.
            Face(tile, "unlocked", "tile_open", tileMesh, number, UiKit::kInk, true);
            Face(tile, "locked", "tile_locked", tileMesh, "", UiKit::kInk, false);
            StarRows(Face(tile, "cleared", "tile_cleared", tileMesh, number, UiKit::kWhite, false, 0.2f));  // above its stars
            RecordFaces(tile);
        }
    }

    popup->transform().SetLocalScale(Vector3(kPopup, 0, 1));
    popup->SetActive(false);
    screen.popupLevels = popup;
}

}  // namespace

void BuildCarSelectionScene() {
    const ShowroomLayout& layout = Layout();
    Look();
    GameObject::Create("Director")->AddComponent<Animate>();  // the turntables and the tiles' cross-fades

    GameObject* click = GameObject::Create("sndButtonClick");
    auto* au = click->AddComponent<engine::AudioSource>();
    au->clip = engine::SoundSynth::Get("click");
    au->playOnAwake = false;
    SceneEffects::Add(au);

    // The controller's camera; its z is set when it starts, from "selectedcar".
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition(Vector3(0, layout.cameraHeight, layout.cameraposition.front()));
    camGo->transform().SetRotation(engine::Math::EulerToQuaternion(Vector3(layout.cameraPitch, 0, 0)));
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = layout.fieldOfView;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 600.0f;
    cam->cullingMask = ~(1 << UiKit::kLayer);
    auto* screen = camGo->AddComponent<carselection>();
    screen->cameraposition = layout.cameraposition;

    std::vector<std::string> names;
    Showroom(names);

    GameObject* ui = GameObject::Create("carselectionUI");
    ui->SetLayer(UiKit::kLayer);
    ui->transform().SetPosition(kUiOrigin);
    engine::Camera* gui = UiKit::Camera("camGUI", nullptr, kUiOrigin + Vector3(0, 0, -10), 1);
    UiKit::Tracker(gui->gameObject(), gui);
    ScreenButtons(*screen, &ui->transform(), gui, names);
    LevelPopup(*screen, names);
    screen->popupLoading = UiKit::LoadingPanel("popupLoading", nullptr, kUiOrigin + Vector3(0, 0, -6));

    auto* resize = ui->AddComponent<HudResize>();
    resize->RememberLayout();
    resize->KeepAbove({ui->transform().Find("btnGo")});
    // Open, the popup's content hangs its own height below the popup's position.
    resize->KeepPopupAbove(&screen->popupLevels->transform(), UiKit::Outline(Vector2(0, kPanelY - kPopupHangY), kPanel));
}

}  // namespace courier
