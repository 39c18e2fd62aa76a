// The splash's objects: the interface camera, the picture that fades in and its title.
#include "scenes/SplashScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenAlpha.h"
#include "game/CompanySplash.h"
#include "scenes/ArtPrewarm.h"
#include "scenes/FadeAlong.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneEffects.h"
#include "scenes/UiKit.h"

namespace courier {

using engine::Vector2;
using engine::Vector3;

void BuildSplashScene() {
    engine::Camera* cam = UiKit::Camera("Main Camera", nullptr, Vector3(0, 0, -10), 0, engine::Color(0.157f, 0.2f, 0.329f, 1));
    cam->gameObject().SetTag("MainCamera");

    // Drawn 3:2; it fits the height of every landscape screen.
    engine::GameObject* picture =
        UiKit::Picture("splash", nullptr, Vector3(0, 0.7f, 0), Vector2(10.5f, 7.0f), Vector3(1, 1, 1), "splash");
    engine::TweenAlpha::Write(*picture, 0.0f);  // its own material: the fade starts from nothing
    engine::TextMesh* title = UiKit::Label("title", nullptr, Vector3(0, -3.5f, -0.1f), "Courier Drive", 1.0f, UiKit::kWhite);
    title->gameObject().AddComponent<FadeAlong>()->source = picture;

    engine::GameObject* controller = engine::GameObject::Create("CompanySplash");
    auto* splash = controller->AddComponent<CompanySplash>();
    splash->trSplashiPad = &picture->transform();
    SceneEffects::Add(nullptr);
    // The fade leaves the frames time to draw the menu's art: its first arrival then doesn't stall.
    QueueMenuArt(controller->AddComponent<ArtPrewarm>()->jobs);
}

}  // namespace courier
