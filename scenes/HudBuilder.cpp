// The interface's objects: positions in world units for the orthographic camera of size 5.
#include "scenes/HudBuilder.h"

#include "effects/AutomaticPositioning.h"
#include "effects/AutomaticPositioning1.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/ScoreCountUp.h"
#include "game/SteeringControl.h"
#include "game/GraphicsSwitch.h"
#include "game/controls.h"
#include "game/gameplay.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"
#include "scenes/HudButtonPicker.h"
#include "scenes/HudResize.h"
#include "scenes/UiKit.h"

namespace courier {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Far below every course: nothing that drives there meets the interface's touch boxes.
const Vector3 kHudOrigin(0.0f, -3000.0f, 0.0f);
constexpr float kControlsY = -2.6f;  // controlsUI's height: the layout's y = -1.1 sits near the bottom
constexpr Color kInk = UiKit::kInk;
constexpr Color kWhite = UiKit::kWhite;

Vector3 At(float x, float y, float z = 0.0f) { return Vector3(x, y, z); }

GameObject* Button(const std::string& name, engine::Transform* parent, const Vector3& local, const Vector2& mesh,
                   const Vector3& scale, const std::string& art, std::vector<engine::Ref<ObserverCollider>>& list,
                   const Vector2& onScreen = Vector2(1, 1)) {
    return UiKit::Button(name, parent, local, mesh, scale, art, list, onScreen);
}

// The layout's buttons: the HUD places them after every layout.
void Manual(GameObject* go, engine::Camera* cam) {
    auto* ap = go->AddComponent<AutomaticPositioning>();
    ap->isRunAutomatic = false;
    ap->UICamera = cam;
}

// Everything else near a side edge places itself once (and again after a resize).
void Automatic(GameObject* go, engine::Camera* cam) {
    auto* ap = go->AddComponent<AutomaticPositioning1>();
    ap->UICamera = cam;
}

void DrivingButtons(controls& hud, engine::Transform* ui, engine::Camera* cam) {
    auto& list = hud.allColliders;
    // Pedals: the layout scales their y (accelerator 1.2, brake 0.8 at rest) and keeps their x.
    GameObject* acc = Button("btnAccelerate", ui, At(3.3f, -1.1f, -5), Vector2(1, 1.35f), Vector3(1.3f, 1.2f, 1),
                             "pedal_accelerate", list);
    GameObject* brake = Button("btnBrake", ui, At(2, -1.1f, -5), Vector2(1, 1.6f), Vector3(1.3f, 0.8f, 1), "pedal_brake", list);
    GameObject* left = Button("btnLeft", ui, At(-3.3f, -1.1f, -5), Vector2(1.2f, 1.2f), Vector3(1, 1, 1), "arrow_left", list);
    GameObject* right = Button("btnRight", ui, At(-2, -1.1f, -5), Vector2(1.2f, 1.2f), Vector3(1, 1, 1), "arrow_right", list);
    GameObject* gear = Button("btnGearBox", ui, At(3.26f, 0.7f, -5), Vector2(1.1f, 1.1f), Vector3(1, 1, 1), "gear_forward", list);
    for (GameObject* b : {acc, brake, left, right, gear}) Manual(b, cam);
    hud.trAcc = &acc->transform();
    hud.trBrake = &brake->transform();
    hud.trLeft = &left->transform();
    hud.trRight = &right->transform();
    hud.trGear = &gear->transform();
    hud.arrMats[6] = UiKit::Art("gear_forward", Vector2(1.1f, 1.1f));
    hud.arrMats[7] = UiKit::Art("gear_reverse", Vector2(1.1f, 1.1f));

    // The wheel reads raw touches itself: no touch target.
    // Its outer rim ends a few pixels above the screen's bottom edge (the layout puts its middle at y -1.1).
    GameObject* wheel = UiKit::Picture("btnSteering", ui, At(-2.5f, -1.1f, -5), Vector2(2.46f, 2.46f), Vector3(1, 1, 1),
                                       "steering_wheel");
    Manual(wheel, cam);
    wheel->AddComponent<SteeringControl>()->camGUI = cam;
    hud.trSteering = &wheel->transform();

    // Pause, camera and reset along the top right.
    const char* top[][2] = {{"btnPause", "btn_pause"}, {"btnCamera", "btn_camera"}, {"btnReset", "btn_reset"}};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = Button(top[i][0], ui, At(6.0f - 1.2f * static_cast<float>(i), 7.05f, -5), Vector2(1.45f, 1.45f),
                               Vector3(0.7f, 0.7f, 1), top[i][1], list);
        Automatic(b, cam);
    }

    // The clock at the top, the level number at the top left.
    UiKit::Picture("clockBadge", ui, At(0, 7.05f, -4.9f), Vector2(2.6f, 0.95f), Vector3(1, 1, 1), "badge");
    hud.dispTime = UiKit::Label("dispTime", ui, At(0, 7.03f, -5), "00:00", 0.62f, kInk);
    GameObject* level = UiKit::Picture("levelBadge", ui, At(-5.3f, 7.05f, -4.9f), Vector2(2.3f, 0.95f), Vector3(1, 1, 1),
                                       "badge_level");
    Automatic(level, cam);
    hud.dispLevel = UiKit::Label("dispLevel", &level->transform(), At(0.62f, -0.02f, -0.1f), "1", 0.62f, kWhite);
    UiKit::Label("caption", &level->transform(), At(-0.38f, -0.02f, -0.1f), "LEVEL", 0.34f, kWhite);
}

GameObject* Overlay(GameObject* button, const char* name, float dx, float dy, const Vector2& size, const char* art,
                    const Vector2& shown = Vector2(1, 1)) {
    return UiKit::Overlay(button, name, dx, dy, size, art, shown);
}

engine::TextMesh* Caption(GameObject* button, float dx, const char* text, float em, const Vector2& shown = Vector2(1, 1)) {
    return UiKit::Caption(button, dx, text, em, shown);
}

// The pause popup's panel, world units on screen: its size and its middle's height over the popup's position.
const Vector2 kPausePanel(12.6f, 8.4f);
constexpr float kPauseY = 0.35f;
// The result popups' panel: its mesh, shown at 0.55 of its height.
constexpr float kResultShown = 0.55f;
const Vector2 kResultPanel(12.6f, 14.5f);
// Heights on the result popups, in their units (0.55 of them on screen): the title high under the
// panel's top edge, so that the "New best!" ribbon has room between it and the scores.
constexpr float kResultTitleY = 5.45f;
constexpr float kRibbonY = 3.4f;
constexpr float kScoresY = 0.91f;
constexpr float kTimeY = -1.73f;
constexpr float kBestY = -2.91f;

// Every popup button's label, in world units on screen: one size, icon on the left, the caption
// centred in the room right of it, a margin from the pill's ends.
constexpr float kLabelEm = 0.3f;
// The pause popup's buttons: the HUD scales them to 2.28 x 0.66 at rest, and their mesh is a little
// wider than 1 so that the longest caption keeps clear of the pill's ends.
const Vector3 kPillScale(2.28f, 0.66f, 1);
const Vector2 kPill(2.5f, 0.66f);
constexpr float kLabelIcon = 0.44f;
// The pause popup's captions over its groups of buttons, world units on screen.
constexpr float kCaptionEm = 0.4f;

// Where an icon and its caption go on a pill `width` wide (world units on screen).
float IconX(float width) { return -width * 0.5f + 0.2f + kLabelIcon * 0.5f + 0.06f; }
float CaptionX(float width) { return 0.5f * (IconX(width) + kLabelIcon * 0.5f + width * 0.5f - 0.12f); }

// Popup buttons: a background whose material the HUD swaps, with an icon and a caption on top.
GameObject* PopupButton(controls& hud, engine::Transform* popup, const char* name, const Vector3& at, const Vector3& scale,
                        const char* background, const char* icon, const char* caption) {
    GameObject* b = Button(name, popup, at, Vector2(kPill.x / scale.x, kPill.y / scale.y), scale, background, hud.popupColliders);
    if (icon) Overlay(b, "icon", caption ? IconX(kPill.x) : 0.0f, 0, Vector2(kLabelIcon, kLabelIcon), icon);
    if (caption) Caption(b, icon ? CaptionX(kPill.x) : 0.0f, caption, kLabelEm);
    return b;
}

void PausePopup(controls& hud, engine::Transform* root, engine::Camera* cam) {
    // Popups are root objects, so scripts and tests name them by their own names.
    (void)root;
    GameObject* popup = GameObject::Create("popupSettings");
    popup->SetLayer(UiKit::kLayer);
    popup->transform().SetPosition(kHudOrigin + At(0, 0, -6.5f));
    hud.popupSettings = popup;
    engine::Transform* p = &popup->transform();
    UiKit::Shade("shade", p, At(0, 0, 0.3f), Vector2(40, 12));
    UiKit::Panel("panel", p, At(0, kPauseY, 0.2f), kPausePanel, Vector3(1, 1, 1), "panel_pause");
    UiKit::Label("title", p, At(0, 3.85f, 0), "Paused", 0.75f, kInk);

    hud.arrMats[0] = UiKit::Art("pill_selected", Vector2(kPill.x, kPill.y));
    hud.arrMats[1] = UiKit::Art("pill_plain", Vector2(kPill.x, kPill.y));
    hud.arrMats[2] = UiKit::Art("side0_on", Vector2(2, 1.17f));
    hud.arrMats[3] = UiKit::Art("side0_off", Vector2(2, 1.17f));
    hud.arrMats[4] = UiKit::Art("side1_on", Vector2(2, 1.17f));
    hud.arrMats[5] = UiKit::Art("side1_off", Vector2(2, 1.17f));

    const Vector3 wide = kPillScale;
    // Three columns under the title: the way out on the left, the steering mode in the middle, the
    // pedals' side on the right; the sensitivity across the two on the right below them; and along
    // the bottom one row of switches, each under its caption: sound, ghost, graphics.
    PopupButton(hud, p, "btnContinue", At(-3.8f, 2.4f), wide, "pill_green", "icon_play", "Continue");
    PopupButton(hud, p, "btnRestart", At(-3.8f, 1.35f), wide, "pill_blue", "icon_restart", "Restart");
    PopupButton(hud, p, "btnLevels", At(-3.8f, 0.3f), wide, "pill_blue", "icon_levels", "Levels");
    PopupButton(hud, p, "btnHome", At(-3.8f, -0.75f), wide, "pill_blue", "icon_home", "Home");

    UiKit::Label("controlCaption", p, At(0, 3.0f, 0), "Steering", kCaptionEm, kInk);
    PopupButton(hud, p, "btnControl0", At(0, 2.2f), wide, "pill_plain", "icon_buttons", "Buttons");
    PopupButton(hud, p, "btnControl1", At(0, 1.3f), wide, "pill_plain", "icon_tilt", "Tilt");
    PopupButton(hud, p, "btnControl2", At(0, 0.4f), wide, "pill_plain", "icon_wheel", "Wheel");
    UiKit::Label("sideCaption", p, At(3.8f, 3.0f, 0), "Pedals", kCaptionEm, kInk);
    Button("btnSide0", p, At(3.8f, 2.0f, -0.05f), Vector2(1, 1), Vector3(2, 1.17f, 1), "side0_on", hud.popupColliders);
    Button("btnSide1", p, At(3.8f, 0.65f, -0.05f), Vector2(1, 1), Vector3(2, 1.17f, 1), "side1_off", hud.popupColliders);

    constexpr float kBarY = -1.3f;
    UiKit::Label("sensitivityCaption", p, At(1.9f, -0.55f, 0), "Sensitivity", kCaptionEm, kInk);
    Button("btnsensitivityminus", p, At(-0.55f, kBarY, -0.05f), Vector2(1, 1), Vector3(0.6f, 0.6f, 1), "btn_minus",
           hud.popupColliders);
    Button("btnsensitivityplus", p, At(4.35f, kBarY, -0.05f), Vector2(1, 1), Vector3(0.6f, 0.6f, 1), "btn_plus",
           hud.popupColliders);

    constexpr float kSwitchCaptionY = -2.05f, kSwitchY = -2.85f;
    UiKit::Label("soundCaption", p, At(-3.8f, kSwitchCaptionY, 0), "Sound", kCaptionEm, kInk);
    GameObject* sound = PopupButton(hud, p, "btnSound", At(-3.8f, kSwitchY), wide, "pill_selected", nullptr, nullptr);
    Overlay(sound, "on", 0, 0, Vector2(0.56f, 0.56f), "icon_sound_on");
    Overlay(sound, "off", 0, 0, Vector2(0.56f, 0.56f), "icon_sound_off")->SetActive(false);
    // The ghost switch says whether the ghost is shown; the HUD sets its word.
    UiKit::Label("ghostCaption", p, At(0, kSwitchCaptionY, 0), "Ghost", kCaptionEm, kInk);
    PopupButton(hud, p, "btnGhost", At(0, kSwitchY), wide, "pill_selected", nullptr, "On");
    // The graphics pill reads the preset.
    UiKit::Label("graphicsCaption", p, At(3.8f, kSwitchCaptionY, 0), "Graphics", kCaptionEm, kInk);
    GameObject* graphics = Button("btnGraphics", p, At(3.8f, kSwitchY), Vector2(kPill.x / wide.x, kPill.y / wide.y), wide,
                                  "pill_plain", hud.popupColliders);
    graphics->AddComponent<GraphicsSwitch>()->label = Caption(graphics, 0, GraphicsSwitch::Shown().c_str(), kLabelEm);

    // Centring the tilt beside the tilt mode (shown in it only), in the gap between the tilt pill and
    // the pedal buttons, with room on both sides.
    GameObject* centre = Button("btnCentre", p, At(2.04f, 1.3f, -0.05f), Vector2(1.3f / wide.x, 0.5f / wide.y), wide,
                                "pill_blue", hud.popupColliders);
    Caption(centre, 0, "Centre", 0.24f);
    centre->SetActive(false);
    GameObject* bar = UiKit::Picture("sensitivityBar", p, At(1.9f, kBarY, 0.05f), Vector2(4.0f, 0.6f), Vector3(1, 1, 1),
                                     "bar_track");
    hud.trSensitivityBar = &bar->transform();
    constexpr int kSegments = 10;  // 0 to 5 in steps of 0.5; the first-run 2.5 lights five
    for (int i = 0; i < kSegments; ++i)
        UiKit::Picture("segment" + std::to_string(i + 1), &bar->transform(),
                       At(-1.71f + 0.38f * static_cast<float>(i), 0, -0.05f), Vector2(0.3f, 0.42f), Vector3(1, 1, 1),
                       "bar_segment");
    (void)cam;
    // Hidden until the pause button opens it: its height grows from 0.
    popup->transform().SetLocalScale(Vector3(1, 0, 1));
    popup->SetActive(false);
}

// A result popup, shown by the level controller with a y-scale tween to 0.55.
GameObject* ResultPopup(const char* name, engine::Transform* root, const char* title, const char* emblem) {
    constexpr float kShown = kResultShown;
    (void)root;
    GameObject* popup = GameObject::Create(name);
    popup->SetLayer(UiKit::kLayer);
    popup->transform().SetPosition(kHudOrigin + At(0, 0.2f, -7));
    engine::Transform* p = &popup->transform();
    const Vector2 onScreen(1, kShown);
    UiKit::Shade("shade", p, At(0, -0.2f / kShown, 0.3f), Vector2(40, 12.0f / kShown));
    UiKit::Panel("panel", p, At(0, 0, 0.2f), kResultPanel, Vector3(1, 1, 1), "panel_result", onScreen);
    UiKit::Picture("emblem", p, At(-4.4f, kResultTitleY - 0.3f, 0.1f), Vector2(1.6f, 1.6f / kShown), Vector3(1, 1, 1), emblem,
                   onScreen);
    engine::TextMesh* t = UiKit::Label("title", p, At(0.4f, kResultTitleY, 0), title, 0.8f, kInk);
    t->transform().SetLocalScale(Vector3(1, 1.0f / kShown, 1));
    popup->transform().SetLocalScale(Vector3(1, 0, 1));
    popup->SetActive(false);
    return popup;
}

engine::TextMesh* ResultLine(engine::Transform* popup, const char* name, float x, float y, float em) {
    engine::TextMesh* t = UiKit::Label(name, popup, At(x, y, 0), "", em, kInk);
    t->transform().SetLocalScale(Vector3(1, 1.0f / 0.55f, 1));
    return t;
}

void ResultButton(gameplay& level, engine::Transform* popup, const char* name, float x, const char* background,
                  const char* icon, const char* caption) {
    const Vector2 shown(1, 0.55f);
    constexpr float kWidth = 3.0f;
    GameObject* b = Button(name, popup, At(x, -4.6f, -0.05f), Vector2(1, 1), Vector3(kWidth, 1.5f, 1), background,
                           level.allColliders, shown);
    // Labelled like the pause popup's; the icon square on screen, its height squeezed with the popup.
    Overlay(b, "icon", IconX(kWidth), 0, Vector2(kLabelIcon, kLabelIcon / 0.55f), icon, shown);
    Caption(b, CaptionX(kWidth), caption, kLabelEm, shown);
}

void ResultPopups(gameplay& level, engine::Transform* root) {
    GameObject* cleared = ResultPopup("popupLevelCleared", root, "Delivered!", "trophy");
    engine::Transform* c = &cleared->transform();
    level.tmScore = ResultLine(c, "tmScore", -2.2f, kScoresY, 0.62f);
    auto* count = level.tmScore->gameObject().AddComponent<ScoreCountUp>();
    count->text = level.tmScore.get();
    level.scoreCountUp = count;
    // The tier's stamp, in the panel's top right corner, opposite the emblem; the level controller lands it.
    GameObject* stamp = GameObject::Create("stamp", c);
    stamp->SetLayer(UiKit::kLayer);
    stamp->transform().SetLocalPosition(At(4.3f, kResultTitleY - 0.3f, -0.1f));
    for (int n = 1; n <= 3; ++n)
        level.stampTiers.emplace_back(UiKit::Picture("stars" + std::to_string(n), &stamp->transform(), At(0, 0, 0),
                                                     Vector2(2.8f, 1.17f / 0.55f), Vector3(1, 1, 1),
                                                     "stars_" + std::to_string(n), Vector2(1, 0.55f)));
    stamp->SetActive(false);
    level.stamp = stamp;
    level.tmTotalScore = ResultLine(c, "tmTotalScore", 2.6f, kScoresY, 0.62f);
    auto* sum = level.tmTotalScore->gameObject().AddComponent<ScoreCountUp>();
    sum->text = level.tmTotalScore.get();
    level.totalCountUp = sum;
    level.tmTime = ResultLine(c, "tmTime", 0, kTimeY, 0.55f);
    level.tmBest = ResultLine(c, "tmBest", 0, kBestY, 0.42f);
    // Lands between the title and the scores when the record falls; the record line then gives
    // the times only.
    GameObject* banner = GameObject::Create("newBest", c);
    banner->SetLayer(UiKit::kLayer);
    banner->transform().SetLocalPosition(At(0, kRibbonY, -0.12f));
    UiKit::Picture("ribbon", &banner->transform(), At(0, 0, 0), Vector2(3.9f, 0.91f / 0.55f), Vector3(1, 1, 1), "ribbon_newbest",
                   Vector2(1, 0.55f));
    engine::TextMesh* says = UiKit::Label("text", &banner->transform(), At(0, 0.08f, -0.01f), "New best!", 0.46f, UiKit::kWhite);
    says->transform().SetLocalScale(Vector3(1, 1.0f / 0.55f, 1));
    banner->SetActive(false);
    level.newBest = banner;
    ResultButton(level, c, "btnLCHome", -4.0f, "pill_blue", "icon_home", "Home");
    ResultButton(level, c, "btnLCRestart", 0.0f, "pill_blue", "icon_restart", "Restart");
    ResultButton(level, c, "btnLCDone", 4.0f, "pill_green", "icon_play", "Next");
    level.popupLevelCleared = cleared;

    GameObject* failed = ResultPopup("popupLevelFailed", root, "Off the road!", "sad");
    engine::Transform* f = &failed->transform();
    level.tmTotalScoreLF = ResultLine(f, "tmTotalScoreLF", 0, 1.6f, 0.62f);
    level.tmTimeLF = ResultLine(f, "tmTimeLF", 0, -1.2f, 0.55f);
    ResultButton(level, f, "btnLFHome", -4.0f, "pill_blue", "icon_home", "Home");
    ResultButton(level, f, "btnLFLevels", 0.0f, "pill_blue", "icon_levels", "Levels");
    ResultButton(level, f, "btnLFReset", 4.0f, "pill_green", "icon_restart", "Retry");
    level.popupLevelFailed = failed;

    // A root of its own, like controlsUI.
    GameObject* loading = UiKit::LoadingPanel("popupLoading", nullptr, kHudOrigin + At(0, 0, -8));
    level.popupLoading = loading;
}

}  // namespace

void BuildHud(gameplay& level) {
    GameObject* root = GameObject::Create("HUD");
    root->transform().SetPosition(kHudOrigin);

    engine::Camera* cam = UiKit::Camera("HUD Camera", &root->transform(), At(0, 0, -10), 1);
    DragObserver* tracker = UiKit::Tracker(*root, cam);
    // The buttons are flat boxes facing the camera: testing them directly costs a fraction of a ray
    // through the physics world, every frame a finger is down.
    auto* tester = root->AddComponent<HudButtonPicker>(cam);
    tracker->SetHitTester(tester, tester);

    // A root object of its own: the car's driver finds the wheel at "controlsUI/btnSteering".
    GameObject* ui = GameObject::Create("controlsUI");
    ui->SetLayer(UiKit::kLayer);
    ui->transform().SetPosition(kHudOrigin + At(0, kControlsY, 0));
    auto* hud = ui->AddComponent<controls>();
    DrivingButtons(*hud, &ui->transform(), cam);
    PausePopup(*hud, &root->transform(), cam);
    ResultPopups(level, &root->transform());

    auto* gear = ui->AddComponent<engine::AudioSource>();
    gear->playOnAwake = false;
    gear->clip = engine::SoundSynth::Get("gearclunk");
    hud->auGear = gear;

    auto* resize = ui->AddComponent<HudResize>();
    resize->Remember(*hud);
    // The popups stand in the room above the banner while it shows.
    resize->KeepPopupAbove(&hud->popupSettings->transform(), UiKit::Outline(Vector2(0, kPauseY), kPausePanel));
    const Vector2 result(kResultPanel.x, kResultPanel.y * kResultShown);
    resize->KeepPopupAbove(&level.popupLevelCleared->transform(), UiKit::Outline(Vector2(0), result));
    resize->KeepPopupAbove(&level.popupLevelFailed->transform(), UiKit::Outline(Vector2(0), result));
    for (const auto* list : {&hud->allColliders, &hud->popupColliders, &level.allColliders})
        for (const auto& target : *list)
            if (target) tester->Add(*target);
}

}  // namespace courier
