// The cross-promotion panel's objects, pictures and touch targets.
#include "scenes/PromotionPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/AssetPath.h"
#include "engine/render/SvgTexture.h"
#include "game/BuildConfig.h"
#include "game/displayAd.h"
#include "scenes/PromotionName.h"
#include "scenes/UiKit.h"

#include <algorithm>
#include <cmath>

namespace courier {

namespace {

// World units of the panel's parts (the camera shows 20 units from bottom to top).
constexpr float kViewHeight = 20.0f;
// These sizes go straight into a quad's local scale, so x and y are world units and z just stays
// 1.
const engine::Vector3 kCardSize{17.0f, 12.5f, 1.0f};
const engine::Vector3 kPictureSize{15.0f, 9.375f, 1.0f};  // 16:10, as the pictures are drawn
// Set 0.9 below the card's middle, the picture's top edge is at 3.79 while the card's is at 6.25.
// That leaves a band of about 2.5 units for the title and the close button.
const engine::Vector3 kPicturePos{0.0f, -0.9f, 0.0f};
const engine::Vector3 kCloseSize{1.9f, 1.9f, 1.0f};
// The popups' close cross: the same on the game's every panel (the ads draw their own).
constexpr const char* kCloseArt = "ui/btn_close.svg";
const engine::Vector3 kStripSize{14.2f, 1.8f, 1.0f};
const engine::Vector3 kPillSize{3.4f, 1.2f, 1.0f};

// Pixels an object of `worldHeight` covers on the current screen.
int Pixels(float world) { return std::max(8, static_cast<int>(std::lround(world / kViewHeight * engine::Screen::height()))); }

// The texture is sized for the screen height at the moment of the call: at 1080 pixels the 15 by
// 9.375 picture becomes 810 by 506. Each call creates a new material.
std::shared_ptr<engine::Material> Picture(const char* file, const engine::Vector3& size) {
    auto m = engine::Material::Create("Unlit/Transparent");
    m->SetMainTexture(engine::SvgTexture::Load(engine::AssetPath(file), Pixels(size.x), Pixels(size.y)));
    return m;
}

engine::GameObject* Quad(const char* name, engine::Transform& parent, const engine::Vector3& local,
                         const engine::Vector3& size, std::shared_ptr<engine::Material> material, int layer) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent);
    go->SetLayer(layer);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalScale(size);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Quad());
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// The result is dropped on purpose. File and size must equal those later given to Picture, so that
// both ask for the same pixel counts.
void Draw(const char* file, const engine::Vector3& size) {
    engine::SvgTexture::Load(engine::AssetPath(file), Pixels(size.x), Pixels(size.y));
}

}  // namespace

void QueuePromotionPanelArt(std::vector<std::function<void()>>& jobs) {
    jobs.emplace_back([] { Draw("promo/panel-card.svg", kCardSize); });
    jobs.emplace_back([] { Draw(kCloseArt, kCloseSize); });
    jobs.emplace_back([] { Draw("promo/name-strip.svg", kStripSize); });
    jobs.emplace_back([] { Draw("promo/play-pill.svg", kPillSize); });
    // The view is captured by value because the loop variable is gone when the job runs. The
    // std::string copy supplies the terminated text that Draw takes.
    for (std::string_view file : BuildConfig::promotedGamePictures)
        jobs.emplace_back([file] { Draw(std::string(file).c_str(), kPictureSize); });
}

showMyAds* BuildPromotionPanel(engine::Transform* parent, int layer) {
    engine::GameObject* panel = engine::GameObject::Create("AdsPanel", parent);
    panel->SetLayer(layer);
    engine::GameObject* frame = engine::GameObject::Create("frame", &panel->transform());
    frame->SetLayer(layer);
    // A world position, so the frame waits at kHiddenX even under a parent that is already scaled,
    // as the main menu's is.
    frame->transform().SetPosition(engine::Vector3(showMyAds::kHiddenX, 0.0f, 0.0f));

    // Nearer the camera (lower z) draws over: card, then the picture and the close button.
    Quad("card", frame->transform(), {0.0f, 0.0f, 0.2f}, kCardSize, Picture("promo/panel-card.svg", kCardSize), layer);
    engine::GameObject* picture = Quad("btnAds", frame->transform(), kPicturePos, kPictureSize,
                                       Picture(BuildConfig::promotedGamePictures[0].data(), kPictureSize), layer);
    // The centre lands at (7.2, 4.95), so the button ends 0.35 inside the card's corner and stays
    // just above the picture's top edge.
    engine::GameObject* close = Quad("btnCloseAds", frame->transform(),
                                     {kCardSize.x / 2 - 1.3f, kCardSize.y / 2 - 1.3f, -0.1f}, kCloseSize,
                                     Picture(kCloseArt, kCloseSize), layer);

    // The call to action: the band says what the card is, the strip names the game and asks to play.
    engine::TextMesh* title = UiKit::Label("title", &frame->transform(), {-kCardSize.x / 2 + 0.9f, kCardSize.y / 2 - 0.82f, 0.1f},
                                           "More games", 0.85f, UiKit::kWhite);
    title->anchor = engine::TextAnchor::MiddleLeft;
    title->alignment = engine::TextAlignment::Left;
    // The strip lies over the foot of the picture: bottom edge -5.5875, plus half the strip's 1.8,
    // plus 0.25 gives -4.4375.
    const float stripY = kPicturePos.y - kPictureSize.y / 2 + kStripSize.y / 2 + 0.25f;
    Quad("strip", frame->transform(), {0.0f, stripY, -0.05f}, kStripSize, Picture("promo/name-strip.svg", kStripSize), layer);
    engine::TextMesh* name = UiKit::Label("gameName", &frame->transform(), {-kStripSize.x / 2 + 0.6f, stripY + 0.03f, -0.08f},
                                          std::string(BuildConfig::promotedGameNames[0]), 0.8f, UiKit::kWhite);
    // Anchored by its left end, so names of different lengths start at the same x.
    name->anchor = engine::TextAnchor::MiddleLeft;
    name->alignment = engine::TextAlignment::Left;
    // It must sit on the label's own object, where it looks for the text mesh. From then on it
    // replaces the first name set above.
    name->gameObject().AddComponent<PromotionName>();
    const float pillX = kStripSize.x / 2 - kPillSize.x / 2 - 0.3f;
    // Strip and pill get no touch box. Both lie within the picture's area, so a tap on them falls
    // on "btnAds".
    Quad("play", frame->transform(), {pillX, stripY, -0.08f}, kPillSize, Picture("promo/play-pill.svg", kPillSize), layer);
    UiKit::Label("playCaption", &frame->transform(), {pillX + 0.35f, stripY + 0.03f, -0.1f}, "Play", 0.7f, UiKit::kWhite);
    // Label takes no layer, so it is set here. The lookup is by name: a label renamed above must
    // be renamed here too.
    for (const char* text : {"title", "gameName", "playCaption"})
        frame->transform().Find(text)->gameObject().SetLayer(layer);

    auto* ads = panel->AddComponent<showMyAds>();
    panel->AddComponent<displayAd>();
    // The 1 by 1 box is stretched by the button's own scale, but not by a parent's. Whoever
    // shrinks the panel must shrink these boxes too, as BuildMenuScene does.
    for (engine::GameObject* button : {picture, close})
        ads->allColliders.emplace_back(button->AddComponent<ObserverCollider>(engine::Vector3(1, 1, 1), engine::Vector3(0)));
    // Keep this in step with promotedGameNames, because PromotionName picks its text by the ad's
    // number.
    for (std::string_view file : BuildConfig::promotedGamePictures)
        ads->matAdsTex.push_back(Picture(std::string(file).c_str(), kPictureSize));
    ads->goAdsTexture = engine::Ref<engine::GameObject>(picture);
    panel->SetActive(false);
    return ads;
}

}  // namespace courier
