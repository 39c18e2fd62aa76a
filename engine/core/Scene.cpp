// Scene object storage, deferred starts and end-of-frame destruction.
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManagerState.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// Erases the one element that matches, searching from the back: objects go last-created first on
// an unload, so the one to erase sits at or near the end and both the search and the shift are short.
template <class Vec, class Pred>
void EraseLastMatch(Vec& v, Pred match) {
    auto it = std::find_if(v.rbegin(), v.rend(), match);
    if (it != v.rend()) v.erase(std::next(it).base());
}

}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

Scene& Scene::Loaded() { return *Engine::Current().scenes().loaded; }

Scene& Scene::Active() {
    SceneManagerState& s = Engine::Current().scenes();
    return s.building ? *s.building : *s.loaded;
}

void Scene::SetBuilding(Scene* scene) { Engine::Current().scenes().building = scene; }

void Scene::SetLoaded(Scene* s) {
    std::unique_ptr<Scene>& cur = Engine::Current().scenes().loaded;
    if (cur.get() != s) cur.reset(s);
}

void Scene::Register(Component* c) {
    components_.push_back(c);
    componentsDirty_ = true;
}

void Scene::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
}

void Scene::SortComponents() {
    std::stable_sort(components_.begin(), components_.end(), [](const Component* a, const Component* b) {
        if (a->executionOrder != b->executionOrder) return a->executionOrder < b->executionOrder;
        return a->creationIndex() < b->creationIndex();
    });
    for (int h = 0; h < 4; ++h) {
        byHook_[h].clear();  // keeps its capacity
        for (Component* c : components_)
            if (c->hooks_ & (1u << h)) byHook_[h].push_back(c);
    }
    componentsDirty_ = false;
}

const std::vector<Component*>& Scene::components() {
    if (componentsDirty_) SortComponents();
    return components_;
}

const std::vector<Component*>& Scene::componentsWith(unsigned char hook) {
    if (componentsDirty_) SortComponents();
    int h = 0;
    while (h < 3 && !(hook & (1u << h))) ++h;
    return byHook_[h];
}

void Scene::RunPendingStarts() {
    if (pendingStarts_.empty()) return;
    Engine::WalkGuard walk;
    // Index loop: Start may enable or add components, which join this pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued when enabled again
        c->started_ = true;
        SafeCall(*c, "Start", &Component::Start);
    }
    pendingStarts_.clear();
}

void Scene::AwakeAll() {
    Engine::WalkGuard walk;
    building_ = false;
    // Creation order; Awake may create more objects, which this loop then reaches too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (!go->activeInHierarchy() || go->destroyPending()) continue;
        for (std::size_t k = 0; k < go->components_.size(); ++k) {
            Component* c = go->components_[k].get();
            if (c->isTransform_ || c->awoken_ || c->destroyPending_) continue;
            c->awoken_ = true;
            SafeCall(*c, "Awake", &Component::Awake);
            if (c->enabled_ && !c->onEnabled_ && go->activeInHierarchy()) {
                c->onEnabled_ = true;
                SafeCall(*c, "OnEnable", &Component::OnEnable);
                QueueStart(c);
            }
        }
    }
}

void Scene::DestroyNow(GameObject* go) {
    go->destroyPending_ = true;
    // Children first, then the object itself, as a tree unload does.
    while (!go->transform_->children().empty()) DestroyNow(&go->transform_->children().back()->gameObject());
    for (auto& c : go->components_) {
        if (c->isTransform_) continue;
        if (c->onEnabled_) {
            c->onEnabled_ = false;
            SafeCall(*c, "OnDisable", &Component::OnDisable);
        }
    }
    for (auto& c : go->components_) {
        if (!c->isTransform_ && c->awoken_) SafeCall(*c, "OnDestroy", &Component::OnDestroy);
    }
    if (Transform* p = go->transform_->parent()) {
        Transform* t = go->transform_;
        EraseLastMatch(p->children_, [t](const Transform* c) { return c == t; });
        go->transform_->parent_ = nullptr;
    }
    for (auto& c : go->components_) {
        Component* raw = c.get();
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), raw, static_cast<Component*>(nullptr));
        if (!c->isTransform_) EraseLastMatch(components_, [raw](const Component* x) { return x == raw; });
        componentsDirty_ = true;
        std::replace(pendingComponentDestroys_.begin(), pendingComponentDestroys_.end(), raw,
                     static_cast<Component*>(nullptr));
    }
    std::replace(pendingObjectDestroys_.begin(), pendingObjectDestroys_.end(), go, static_cast<GameObject*>(nullptr));
    EraseLastMatch(objects_, [go](const auto& p) { return p.get() == go; });  // frees the object and its components
}

void Scene::FlushDestroys() {
    if (pendingComponentDestroys_.empty() && pendingObjectDestroys_.empty()) return;
    Engine::WalkGuard walk;
    // Destroys made by OnDestroy handlers are carried out in the same flush.
    while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
        while (!pendingComponentDestroys_.empty()) {
            Component* c = pendingComponentDestroys_.back();
            pendingComponentDestroys_.pop_back();
            if (!c) continue;
            if (c->onEnabled_) {
                c->onEnabled_ = false;
                SafeCall(*c, "OnDisable", &Component::OnDisable);
            }
            if (c->awoken_) SafeCall(*c, "OnDestroy", &Component::OnDestroy);
            std::replace(pendingStarts_.begin(), pendingStarts_.end(), c, static_cast<Component*>(nullptr));
            components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
            componentsDirty_ = true;
            auto& list = c->owner_->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
        }
        if (!pendingObjectDestroys_.empty()) {
            GameObject* go = pendingObjectDestroys_.front();
            pendingObjectDestroys_.erase(pendingObjectDestroys_.begin());
            if (go) DestroyNow(go);
        }
    }
}

void Scene::DestroyAll() {
    Engine::WalkGuard walk;
    for (auto& go : objects_) go->destroyPending_ = true;
    // Nothing of this scene starts, updates or waits for a destroy any more: emptying the lists
    // first spares every destroy below a search through them (an unload stays linear in its size).
    pendingStarts_.clear();
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    components_.clear();
    for (auto& list : byHook_) list.clear();
    while (!objects_.empty()) {
        // Roots last-created first; DestroyNow takes their children along.
        GameObject* root = nullptr;
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            if (!(*it)->transform_->parent()) {
                root = it->get();
                break;
            }
        if (!root) root = objects_.back().get();
        DestroyNow(root);
    }
    pendingStarts_.clear();
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    components_.clear();
    for (auto& list : byHook_) list.clear();
}

}  // namespace engine
