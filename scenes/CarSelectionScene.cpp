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
#include "scenes/HudResize.h"
#include "content/MeshBuilder.h"
#include "scenes/SceneEffects.h"
#include "content/ShowroomLayout.h"
#include "scenes/Turntable.h"
#include "scenes/UiKit.h"
#include "scenes/VehicleFactory.h"
#include "scenes/VehicleNameplate.h"
#include "vehicle/VehicleTuning.h"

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

const ShowroomLayout& Layout() {
    static const ShowroomLayout layout = ShowroomLayout::Load(engine::AssetPath("showroom.json"));
    return layout;
}

const VehicleCatalog& Vehicles() {
    static const VehicleCatalog catalog = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    return catalog;
}

// A mesh size that shows at `onScreen` world units under `scale` and its parents' `parents` scale.
Vector2 MeshFor(const Vector2& onScreen, const Vector3& scale, float parents = 1.0f) {
    return Vector2(onScreen.x / (scale.x * parents), onScreen.y / (scale.y * parents));
}

void Look() {
    static const std::shared_ptr<engine::Material> sky = engine::RenderSettings::MakeGradientSky(
        Color(0.28f, 0.55f, 0.92f, 1), Color(0.86f, 0.93f, 0.98f, 1), Color(0.55f, 0.62f, 0.52f, 1));
    engine::RenderSettings::SetSkybox(sky);
    engine::RenderSettings::SetAmbientLight(Color(0.55f, 0.58f, 0.64f, 1));
    engine::RenderSettings::SetFog(true);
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

std::shared_ptr<engine::Mesh> FloorMesh() {
    static std::shared_ptr<engine::Mesh> mesh;
    if (mesh) return mesh;
    MeshBuilder b;
    b.AddQuad(Vector3(-300, 0, -150), Vector3(-300, 0, 450), Vector3(300, 0, 450), Vector3(300, 0, -150),
              Color(0.47f, 0.66f, 0.42f, 1), Vector3(0, 1, 0));
    // A paved strip the vehicles stand along.
    b.AddQuad(Vector3(-7, 0.01f, -150), Vector3(-7, 0.01f, 450), Vector3(7, 0.01f, 450), Vector3(7, 0.01f, -150),
              Color(0.62f, 0.63f, 0.66f, 1), Vector3(0, 1, 0));
    mesh = b.ToMesh("ShowroomFloor");
    return mesh;
}

// A low round stage: an orange side, a pale top with a darker ring near its edge.
std::shared_ptr<engine::Mesh> PlinthMesh() {
    static std::shared_ptr<engine::Mesh> mesh;
    if (mesh) return mesh;
    constexpr int kSegments = 48;
    constexpr float kRadius = 3.4f, kRing = 3.0f, kHeight = 0.3f;
    const Color side(0.93f, 0.55f, 0.16f, 1), top(0.95f, 0.94f, 0.91f, 1), ring(0.82f, 0.84f, 0.87f, 1);
    MeshBuilder b;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2.0f * engine::Math::PI * static_cast<float>(i) / kSegments;
        const float a1 = 2.0f * engine::Math::PI * static_cast<float>(i + 1) / kSegments;
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vector3 up(0, kHeight * 0.5f, 0);
        b.AddQuad(d0 * kRadius - up, d0 * kRadius + up, d1 * kRadius + up, d1 * kRadius - up, side, glm::normalize(d0 + d1));
        b.AddTriangle(up, d0 * kRing + up, d1 * kRing + up, top, Vector3(0, 1, 0));
        b.AddQuad(d0 * kRing + up, d0 * kRadius + up, d1 * kRadius + up, d1 * kRing + up, ring, Vector3(0, 1, 0));
    }
    mesh = b.ToMesh("Plinth");
    return mesh;
}

void Showroom(std::vector<std::string>& names) {
    const ShowroomLayout& layout = Layout();
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<engine::MeshFilter>(FloorMesh());
    floor->AddComponent<engine::MeshRenderer>(VertexColourMaterial());
    for (std::size_t i = 0; i < layout.cameraposition.size(); ++i) {
        const float z = layout.cameraposition[i] + layout.vehicleDistance;
        GameObject* plinth = GameObject::Create("Plinth" + std::to_string(i));
        plinth->transform().SetPosition(Vector3(0, 0.15f, z));
        plinth->AddComponent<engine::MeshFilter>(PlinthMesh());
        plinth->AddComponent<engine::MeshRenderer>(VertexColourMaterial());

        VehicleTuning t = Vehicles().Get(static_cast<int>(i));  // the first vehicle, with a log line, when the file lacks one
        t.index = static_cast<int>(i);
        names.push_back(t.name);
        // The vehicle stands at its heading on a turntable that the director turns.
        GameObject* table = GameObject::Create("Turntable" + std::to_string(i));
        table->transform().SetPosition(Vector3(0, 0.3f, z));
        table->transform().SetRotation(engine::Math::AngleAxis(layout.vehicleHeading, Vector3(0, 1, 0)));
        BuildVehicleModel(t, &table->transform());
        auto* turn = table->AddComponent<Turntable>();
        turn->id = Turntable::kId + static_cast<int>(i);
        turn->degreesPerSecond = layout.turntableSpeed;
    }
}

GameObject* ScreenButton(const char* name, engine::Transform* ui, const Vector3& at, const Vector2& onScreen, const char* art,
                         carselection& screen) {
    return UiKit::Button(name, ui, at, MeshFor(onScreen, kButtonScale), kButtonScale, art, screen.allColliders);
}

void ScreenButtons(carselection& screen, engine::Transform* ui, engine::Camera* cam, const std::vector<std::string>& names) {
    GameObject* back = ScreenButton("btnBack", ui, Vector3(-5.8f, 4.0f, 0), Vector2(1.15f, 1.15f), "btn_back", screen);
    GameObject* prev = ScreenButton("btnPrevcar", ui, Vector3(-5.6f, -0.4f, 0), Vector2(1.45f, 1.45f), "btn_prev", screen);
    GameObject* next = ScreenButton("btnNextcar", ui, Vector3(5.6f, -0.4f, 0), Vector2(1.45f, 1.45f), "btn_next", screen);
    GameObject* go = ScreenButton("btnGo", ui, Vector3(0, -3.9f, 0), Vector2(3.6f, 1.05f), "btn_green", screen);
    UiKit::Caption(go, 0, "Select", 0.5f, Vector2(1, 1), UiKit::kWhite);
    for (GameObject* b : {back, prev, next}) b->AddComponent<AutomaticPositioning1>()->UICamera = cam;

    GameObject* plate = UiKit::Picture("nameplate", ui, Vector3(0, 4.0f, 0.05f), Vector2(5.2f, 1.05f), Vector3(1, 1, 1), "badge");
    engine::TextMesh* name = UiKit::Label("vehicleName", &plate->transform(), Vector3(0, 0.04f, -0.05f), "", 0.36f, UiKit::kInk);
    auto* nameplate = name->gameObject().AddComponent<VehicleNameplate>();
    nameplate->screen = &screen;
    nameplate->names = names;
}

// Tile faces and their number, drawn at the tile's size on screen.
void Face(GameObject* tile, const char* face, const char* art, const Vector2& mesh, const std::string& number,
          const Color& ink, bool on, float numberY = 0.03f) {
    const Vector2 parents(kTileScale.x * kPopup, kTileScale.y * kPopup);
    GameObject* f = UiKit::Picture(face, &tile->transform(), Vector3(0, 0, -0.01f), mesh, Vector3(1, 1, 1), art, parents);
    if (!number.empty()) {
        engine::TextMesh* t = UiKit::Label("number", &f->transform(), Vector3(0, numberY / parents.y, -0.01f), number, 0.62f, ink);
        t->transform().SetLocalScale(Vector3(1.0f / parents.x, 1.0f / parents.y, 1));
    }
    f->SetActive(on);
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
                                       Vector2(1.3f, 0.38f), Vector3(1, 1, 1), "badge", Vector2(1, 1));
    (void)plate;
    UiKit::Label("best", &holder->transform(), Vector3(0, -half - 0.06f, -0.005f), "", 0.25f, UiKit::kInk);
    holder->SetActive(false);
}

void LevelPopup(carselection& screen) {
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
    UiKit::Picture("panel", c, Vector3(0, -0.1f * u, 0.2f), Vector2(12.6f * u, 8.4f * u), Vector3(1, 1, 1), "panel_pause",
                   shown);
    engine::TextMesh* title = UiKit::Label("title", c, Vector3(0.3f * u, 3.3f * u, 0), "Choose a level", 0.66f * u, UiKit::kInk);
    (void)title;

    const Vector2 buttonMesh = MeshFor(Vector2(1.05f, 1.05f), kPopupButtonScale, kPopup);
    UiKit::Button("btnBack", c, Vector3(-5.35f * u, 3.3f * u, -0.05f), buttonMesh, kPopupButtonScale, "btn_back",
                  screen.allCollidersPopup, shown);
    UiKit::Button("btnPrev", c, Vector3(-5.7f * u, -0.1f * u, -0.05f), buttonMesh, kPopupButtonScale, "btn_prev",
                  screen.allCollidersPopup, shown);
    UiKit::Button("btnNext", c, Vector3(5.7f * u, -0.1f * u, -0.05f), buttonMesh, kPopupButtonScale, "btn_next",
                  screen.allCollidersPopup, shown);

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
            const float x = (static_cast<float>(i % kColumns) - 2.0f) * 2.1f * u;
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
            Face(tile, "cleared", "tile_cleared", tileMesh, number, UiKit::kWhite, false, 0.16f);  // above its star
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
    LevelPopup(*screen);
    screen->popupLoading = UiKit::LoadingPanel("popupLoading", nullptr, kUiOrigin + Vector3(0, 0, -6));

    auto* resize = ui->AddComponent<HudResize>();
    resize->RememberLayout();
    resize->KeepAbove({ui->transform().Find("btnGo")});
}

}  // namespace courier
