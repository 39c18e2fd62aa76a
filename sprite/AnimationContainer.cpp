// Registration and the per-frame walk that tolerates players starting and stopping players.
#include "sprite/AnimationContainer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "sprite/Animation2D.h"

#include <algorithm>

namespace courier {

namespace {
using List = std::vector<engine::Ref<Animation2D>>;
List::iterator Find(List& list, const Animation2D* ann) {
    return std::find_if(list.begin(), list.end(), [ann](const engine::Ref<Animation2D>& r) { return r.get() == ann; });
}
}  // namespace

AnimationContainer* AnimationContainer::Instance() {
    // Inside the editor scenes change under us: look again every time.
    if (!instance || instance->destroyPending() || engine::Application::isEditor()) {
        instance = engine::Ref<AnimationContainer>(engine::FindObjectOfType<AnimationContainer>());
        if (!instance) {
            engine::GameObject* go = engine::GameObject::Create("AnimationContainer");
            instance = engine::Ref<AnimationContainer>(go->AddComponent<AnimationContainer>());
        }
    }
    return instance.get();
}

void AnimationContainer::AddAnimation2D(Animation2D* ann) {
    if (!ann) return;
    if (loopIndex >= 0) {
        if (auto it = Find(toBeRemoved, ann); it != toBeRemoved.end()) toBeRemoved.erase(it);
    }
    if (Find(animationList, ann) == animationList.end()) animationList.emplace_back(ann);
}

void AnimationContainer::RemoveAnimation2D(Animation2D* ann) {
    if (!ann) return;
    if (loopIndex < 0) {
        if (auto it = Find(animationList, ann); it != animationList.end()) animationList.erase(it);
        return;
    }
    if (Find(toBeRemoved, ann) == toBeRemoved.end()) toBeRemoved.emplace_back(ann);
}

void AnimationContainer::Update() {
    if (animationList.empty()) return;
    // The length is read again before each step: players registered during the walk are ticked too.
    for (std::size_t i = 0; i < animationList.size();) {
        loopIndex = static_cast<int>(i);
        // Indexed afresh each step: a handler may register players and move the list.
        if (Animation2D* a = animationList[i].get()) a->Tick();
        i = static_cast<std::size_t>(loopIndex) + 1;
    }
    loopIndex = -1;
    if (toBeRemoved.empty()) return;
    for (const engine::Ref<Animation2D>& r : toBeRemoved) {
        if (!r) continue;  // destroyed since: its entry is skipped like any other gone player's
        if (auto it = Find(animationList, r.get()); it != animationList.end()) animationList.erase(it);
    }
    toBeRemoved.clear();
}

}  // namespace courier
