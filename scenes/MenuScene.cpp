// The main menu's objects, in world units for the interface camera of size 5 at the origin. Nearer
// the camera (lower z) draws over: backdrop, buttons, the promotion panel, then the popups.
#include "scenes/MenuScene.h"

#include "animate/KelvoTween.h"
#include "effects/AutomaticPositioning1.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/LeaderboardOverlay.h"
#include "game/menu.h"
#include "input/ObserverCollider.h"
#include "scenes/CourseSprites.h"
#include "scenes/DriveAcross.h"
#include "scenes/HudResize.h"
#include "scenes/PromotionCue.h"
#include "scenes/PromotionPanel.h"
#include "scenes/SceneEffects.h"
#include "scenes/UiKit.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAssetLoader.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace courier {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kButtonsZ = 2.0f;  // behind the promotion panel, which sits at z 0
// Sizes on screen, world units. The backdrop is drawn 21:9; narrower screens cut its sides.
const Vector2 kBackdrop(23.4f, 10.2f);
const Vector2 kRibbon(9.0f, 1.62f);
const Vector3 kPlayScale(4.27f, 1.55f, 1.0f);
const Vector3 kRoundScale(1.86f, 1.86f, 1.0f);
const Vector2 kPrivacy(2.7f, 0.62f);
const Vector2 kPanel(12.6f, 8.4f);
const Vector2 kModePanel(12.6f, 7.6f);  // the mode popup's (a title and two cards), as its art is drawn
const Vector3 kCardScale(4.0f, 4.0f, 1.0f);
const Vector3 kModeBackScale(1.8f, 1.2f, 1.0f);
const Vector2 kColumn(5.6f, 5.2f);
const Vector2 kTrophy(0.7f, 0.7f);
// The popups' close cross, round on screen, inside the panel's top right corner.
constexpr float kClose = 1.05f;
constexpr float kCloseX = 5.35f;

Vector2 Flat(const Vector3& v) { return Vector2(v.x, v.y); }
// The breathing of the title and the play button: a rise of world units, each way in seconds.
constexpr float kTitleRise = 0.07f;
constexpr float kPlayRise = 0.09f;
constexpr float kBreathSeconds = 1.3f;

GameObject* Root(const std::string& name, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(UiKit::kLayer);
    go->transform().SetPosition(at);
    return go;
}

// A dark veil over the whole screen that takes every touch the popup's own buttons don't, so the
// promotion panel beneath a popup can't be opened through it.
void Veil(engine::Transform* popup) {
    GameObject* shade = UiKit::Shade("shade", popup, Vector3(0, 0, 0.3f), Vector2(40, 12));
    shade->AddComponent<ObserverCollider>(Vector3(40, 12, 1), Vector3(0));
}

// A slow rise and settle after a rest, over and over, on the game clock.
void Breathe(GameObject& go, float rise, float seconds, float rest) {
    auto* tween = go.AddComponent<KelvoTween>();
    const Vector3 at = go.transform().position();
    tween->positions.emplace_back(seconds, rest, Ease::EaseInOutSine, at + Vector3(0, rise, 0));
    tween->positions.emplace_back(seconds, rest + seconds, Ease::EaseInOutSine, at);
    tween->loopArray = true;
}

void MainButtons(menu& m, engine::Transform* ui, engine::Camera* cam) {
    UiKit::Picture("backdrop", ui, Vector3(0, 0, 9), kBackdrop, Vector3(1, 1, 1), "menu_backdrop");
    GameObject* ribbon = UiKit::Picture("titleRibbon", ui, Vector3(0, 3.45f, 1.0f), kRibbon, Vector3(1, 1, 1), "title_ribbon");
    engine::TextMesh* title = UiKit::Label("title", ui, Vector3(0, 3.55f, 0.9f), "Courier Drive", 0.82f, UiKit::kWhite);

    GameObject* play = UiKit::Button("btnPlay", ui, Vector3(0, 0.35f, kButtonsZ), Vector2(1, 1), kPlayScale,
                                     "btn_play", m.allColliders);
    // The title and the play button breathe: the ribbon and its words together, the button a beat behind.
    Breathe(*ribbon, kTitleRise, kBreathSeconds, 0.0f);
    Breathe(title->gameObject(), kTitleRise, kBreathSeconds, 0.0f);
    Breathe(*play, kPlayRise, kBreathSeconds, kBreathSeconds * 0.5f);
    UiKit::Caption(play, 0.3f, "PLAY", 0.72f, Vector2(1, 1), UiKit::kWhite, 0.03f);

    const struct {
        const char* name;
        const char* art;
        float x;
    } round[] = {{"btnSound", "btn_sound_on", -3.3f},
                 {"btnLeaderboard", "btn_leaderboard", -1.1f},
                 {"btnMoreGames", "btn_moregames", 1.1f},
                 {"btnRate", "btn_rate", 3.3f}};
    for (const auto& r : round) {
        GameObject* b = UiKit::Button(r.name, ui, Vector3(r.x, -2.45f, kButtonsZ), Vector2(1, 1), kRoundScale, r.art,
                                      m.allColliders);
        if (std::string(r.name) == "btnSound") m.objSound = b;
    }
    m.soundOn = UiKit::Art("btn_sound_on", Flat(kRoundScale));
    m.soundOff = UiKit::Art("btn_sound_off", Flat(kRoundScale));

    // The privacy link keeps to the bottom left corner on every screen shape.
    GameObject* privacy = UiKit::Button("btnpravicy", ui, Vector3(-5.2f, -4.4f, kButtonsZ), kPrivacy,
                                        Vector3(1, 1, 1), "btn_plain", m.allColliders);
    UiKit::Caption(privacy, 0, "Privacy Policy", 0.27f);
    auto* corner = privacy->AddComponent<AutomaticPositioning1>();
    corner->UICamera = cam;
}

void ModePopup(menu& m) {
    GameObject* popup = Root("popupGameMode", Vector3(0, 0, -2));
    engine::Transform* p = &popup->transform();
    Veil(p);
    UiKit::Panel("panel", p, Vector3(0, 0, 0.2f), kModePanel, Vector3(1, 1, 1), "panel_mode");
    constexpr float kTitleY = 2.8f;
    UiKit::Label("title", p, Vector3(0, kTitleY, 0), "Who is driving?", 0.66f, UiKit::kInk);

    const struct {
        const char* name;
        const char* art;
        const char* caption;
        float x;
    } modes[] = {{"btnAdultMode", "card_adult", "Adult", -2.45f}, {"btnKidsMode", "card_kids", "Kids", 2.45f}};
    for (const auto& c : modes) {
        GameObject* card = UiKit::Button(c.name, p, Vector3(c.x, -0.6f, -0.05f), Vector2(1, 1), kCardScale, c.art,
                                         m.popupColliders);
        // On the card's band, a third of its height below the middle.
        UiKit::Caption(card, 0, c.caption, 0.5f, Vector2(1, 1), UiKit::kWhite, -1.33f);
    }
    // It closes the popup, so it is the popups' close cross (round whatever its press scale).
    UiKit::RoundButton("btnModeBack", p, Vector3(kCloseX, kTitleY, -0.05f),
                       Vector2(kClose / kModeBackScale.x, kClose / kModeBackScale.y), kModeBackScale, "btn_close",
                       m.popupColliders);

    // Hidden until "btnPlay": its height grows from 0.
    popup->transform().SetLocalScale(Vector3(1, 0, 1));
    popup->SetActive(false);
    m.popupGameMode = popup;
}

LeaderboardOverlay* Leaderboards(menu& m, engine::AudioSource* click) {
    GameObject* root = Root("leaderboard", Vector3(0, 0, -3));
    auto* board = root->AddComponent<LeaderboardOverlay>();
    board->auButton = click;
    board->collidersBehind = m.allColliders;

    GameObject* popup = GameObject::Create("popupLeaderboard", &root->transform());
    popup->SetLayer(UiKit::kLayer);
    engine::Transform* p = &popup->transform();
    Veil(p);
    UiKit::Panel("panel", p, Vector3(0, 0, 0.2f), kPanel, Vector3(1, 1, 1), "panel_pause");
    UiKit::Label("title", p, Vector3(0, 3.35f, 0), "Leaderboards", 0.66f, UiKit::kInk);

    const char* heads[LeaderboardOverlay::kBoards] = {"Adult", "Kids"};
    for (int b = 0; b < LeaderboardOverlay::kBoards; ++b) {
        const float x = b == 0 ? -2.95f : 2.95f;
        UiKit::Picture("column" + std::to_string(b), p, Vector3(x, -0.5f, 0.1f), kColumn, Vector3(1, 1, 1),
                       "board_column");
        UiKit::Picture("trophy" + std::to_string(b), p, Vector3(x - 1.9f, 1.58f, 0.05f), kTrophy,
                       Vector3(1, 1, 1), "trophy");
        UiKit::Label("heading" + std::to_string(b), p, Vector3(x, 1.55f, 0.05f), heads[b], 0.44f, UiKit::kWhite);
        engine::TextMesh* names = UiKit::Label("names" + std::to_string(b), p, Vector3(x - 2.45f, 0.85f, 0.05f), "", 0.34f,
                                               UiKit::kInk);
        names->anchor = engine::TextAnchor::UpperLeft;
        names->alignment = engine::TextAlignment::Left;
        names->lineSpacing = 1.25f;
        engine::TextMesh* scores = UiKit::Label("scores" + std::to_string(b), p, Vector3(x + 2.45f, 0.85f, 0.05f), "", 0.34f,
                                                UiKit::kInk);
        scores->anchor = engine::TextAnchor::UpperRight;
        scores->alignment = engine::TextAlignment::Right;
        scores->lineSpacing = 1.25f;
        board->tmNames[static_cast<std::size_t>(b)] = names;
        board->tmScores[static_cast<std::size_t>(b)] = scores;
    }

    board->tmNote = UiKit::Label("note", p, Vector3(0, -3.55f, 0.05f), "", 0.3f, UiKit::kInk);

    // Its own touch box, so it is found above the promotion panel and the veil.
    GameObject* close = UiKit::Picture("btnCloseLeaderboard", p, Vector3(kCloseX, 3.35f, -0.1f), Vector2(kClose, kClose),
                                       Vector3(1, 1, 1), "btn_close");
    board->allColliders.emplace_back(close->AddComponent<ObserverCollider>(Vector3(kClose, kClose, 1), Vector3(0)));

    popup->transform().SetLocalScale(Vector3(1, 0, 1));
    popup->SetActive(false);
    board->popupLeaderboard = popup;
    return board;
}

// The courier's van driving along the horizon, in front of the backdrop and behind everything else.
void CourierVan(engine::Transform* ui) {
    const auto asset = AnimationAssetLoader::Load("sprites/courier-van.json");  // logs its own trouble
    if (!asset) return;
    const SceneEffects::Settings& s = SceneEffects::Get();
    const float half = 0.5f * kBackdrop.x + s.vanWidth;
    Animation2D* van = AddSpritePlayer("courierVan", ui, asset, s.vanWidth);
    van->gameObject().SetLayer(UiKit::kLayer);
    van->transform().SetLocalPosition(Vector3(-0.25f * half, -1.42f, 8.5f));  // in sight on arrival
    auto* drive = van->gameObject().AddComponent<DriveAcross>();
    drive->speed = s.vanSpeed;
    drive->fromX = -half;
    drive->toX = half;
}

}  // namespace

void QueueMenuArt(std::vector<std::function<void()>>& jobs) {
    const std::pair<const char*, Vector2> art[] = {
        {"menu_backdrop", kBackdrop},    {"title_ribbon", kRibbon},
        {"card_adult", Flat(kCardScale)}, {"card_kids", Flat(kCardScale)},  {"board_column", kColumn},
        {"btn_play", Flat(kPlayScale)},  {"btn_sound_on", Flat(kRoundScale)}, {"btn_sound_off", Flat(kRoundScale)},
        {"btn_leaderboard", Flat(kRoundScale)}, {"btn_moregames", Flat(kRoundScale)}, {"btn_rate", Flat(kRoundScale)},
        {"btn_plain", kPrivacy},         {"trophy", kTrophy},                {"btn_close", Vector2(kClose, kClose)},
    };
    for (const auto& [name, size] : art) jobs.emplace_back([name = name, size = size] { UiKit::Art(name, size); });
    jobs.emplace_back([] { UiKit::PanelArt("panel_pause", kPanel); });
    jobs.emplace_back([] { UiKit::PanelArt("panel_mode", kModePanel); });
    UiKit::QueueKitArt(jobs);
    QueuePromotionPanelArt(jobs);
}

void BuildMenuScene() {
    engine::Camera* cam = UiKit::Camera("Main Camera", nullptr, Vector3(0, 0, -10), 0, engine::Color(0.66f, 0.86f, 1.0f, 1));
    cam->gameObject().SetTag("MainCamera");
    UiKit::Tracker(cam->gameObject(), cam);

    GameObject* click = GameObject::Create("sndButtonClick");
    auto* au = click->AddComponent<engine::AudioSource>();
    au->clip = engine::SoundSynth::Get("click");
    au->playOnAwake = false;

    GameObject* controller = GameObject::Create("scriptObject");
    auto* m = controller->AddComponent<menu>();
    m->auButton = au;
    SceneEffects::Add(au);

    GameObject* ui = Root("menuUI", Vector3(0));
    MainButtons(*m, &ui->transform(), cam);
    CourierVan(&ui->transform());

    // The cross-promotion panel is drawn for a camera twice this one's size. Touch boxes take no
    // scale from their parents: theirs shrink by hand, or they would reach far beyond the card.
    constexpr float kPromotionScale = 0.5f;
    GameObject* promotion = Root("promotion", Vector3(0));
    promotion->transform().SetLocalScale(Vector3(kPromotionScale, kPromotionScale, 1.0f));
    showMyAds* panel = BuildPromotionPanel(&promotion->transform(), UiKit::kLayer);
    for (const engine::Ref<ObserverCollider>& target : panel->allColliders)
        if (ObserverCollider* t = target.get()) {
            t->ColliderSize = t->ColliderSize * kPromotionScale;
            t->ColliderPos = t->ColliderPos * kPromotionScale;
        }
    engine::GameObject::Create("promotionCue")->AddComponent<PromotionCue>()->panel = panel;

    ModePopup(*m);
    m->objLeaderboard = Leaderboards(*m, au);

    GameObject* loading = UiKit::LoadingPanel("popupLoading", nullptr, Vector3(0, 0, -4));
    loading->transform().SetLocalScale(Vector3(1, 0, 1));  // the menu grows it in
    m->popupLoading = loading;

    auto* resize = ui->AddComponent<HudResize>();
    resize->RememberLayout();
    resize->KeepAbove({ui->transform().Find("btnpravicy")});
    // The popups stand in the room above the banner while it shows.
    resize->KeepPopupAbove(&m->popupGameMode->transform(), UiKit::Outline(Vector2(0), kModePanel));
    resize->KeepPopupAbove(&m->objLeaderboard->popupLeaderboard->transform(), UiKit::Outline(Vector2(0), kPanel));
}

}  // namespace courier
