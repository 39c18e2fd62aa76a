// The finish flags and the tyre sparkles: players from the shared sprite assets, on the course's objects.
#include "scenes/CourseSprites.h"

#include "effects/BlurEffect.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/FaceCamera.h"
#include "scenes/SceneEffects.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAssetLoader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace courier {

using engine::GameObject;
using engine::Vector3;

// A looping player of the asset's first animation, `size` world units across.
Animation2D* AddSpritePlayer(const char* name, engine::Transform* parent, const std::shared_ptr<const AnimationAsset>& asset,
                             float size) {
    GameObject* go = GameObject::Create(name, parent);
    const bool framed = !asset->Events.empty() && !asset->Events.front().Frames.empty();
    const float across = framed ? std::fabs(asset->Events.front().Frames.front().ptRect.width) : 0.0f;
    go->transform().SetLocalScale(Vector3(across > 0 ? size / across : 1.0f));
    Animation2D* a = Animation2D::AddTo(*go, asset);
    a->Play(0);
    return a;
}

void AddCourseSprites(GameObject& course, const CourseArt&) {
    const SceneEffects::Settings& s = SceneEffects::Get();
    const auto flag = AnimationAssetLoader::Load("sprites/finish-flag.json");
    const auto sparkle = AnimationAssetLoader::Load("sprites/sparkle.json");  // each logs its own trouble

    std::vector<engine::BoxCollider*> posts;
    engine::Transform& root = course.transform();
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        GameObject& go = child->gameObject();
        if (flag && go.name() == "FinishGate") {
            // One flag outside each post, standing on the ground, facing the approach.
            go.GetComponents(posts);
            for (float side : {-1.0f, 1.0f}) {
                float x = 0;
                for (const engine::BoxCollider* box : posts) x = std::max(x, box->center().x * side);
                Animation2D* a = AddSpritePlayer("FinishFlag", child, flag, s.flagHeight);
                a->transform().SetLocalPosition(Vector3(side * (x + 0.6f), 0, -0.1f));
            }
        } else if (sparkle && go.name() == "goldtyre") {
            // The holder turns to the camera; the glow's copies are the sprite's siblings under it.
            GameObject* holder = GameObject::Create("Sparkle", child);
            holder->transform().SetLocalPosition(Vector3(0, 0.55f, 0));
            holder->AddComponent<FaceCamera>();
            Animation2D* a = AddSpritePlayer("Glint", &holder->transform(), sparkle, s.sparkleSize);
            a->transform().SetLocalPosition(Vector3(0.45f, 0.35f, -0.6f));
            a->gameObject().AddComponent<BlurEffect>();
        }
    }
}

}  // namespace courier
