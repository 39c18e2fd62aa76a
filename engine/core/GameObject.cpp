// Scene objects: creation, activation, lookup, duplication and destruction.
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

// Objects are made in the active scene, which owns them, and every call to Awake, OnEnable and
// OnDisable here comes from Attach or RefreshActive. The flags awoken_, onEnabled_ and started_ on
// each component record how far it has come, so activity can flip repeatedly without repeating
// Awake. Destroy marks objects or components at once and queues them with the scene, which frees
// them later. Instantiate holds the scene in its building state while it copies a tree, then lets
// RefreshActive run the waiting hooks from the root down.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->isTransform_ = true;
    // Marked as past both stages, since the Transform bypasses Attach and has no Awake or Start to
    // wait for.
    t->awoken_ = t->started_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

// The scene takes ownership before the parent is set, so the returned pointer is only borrowed.
// Plain new is needed because make_unique can't reach the private constructor.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene& s = Scene::Active();
    auto go = std::unique_ptr<GameObject>(new GameObject(s, std::move(name)));
    GameObject* raw = go.get();
    s.objects_.push_back(std::move(go));
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    // The clamp still holds where asserts are compiled out: 40 becomes 31 and -1 becomes 0.
    layer_ = std::clamp(layer, 0, 31);
}

// The component is owned, linked to its object and registered before any hook runs, so Awake can
// already look up its siblings. On an inactive object or during a build no hook runs here;
// RefreshActive calls them later.
Component* GameObject::Attach(std::unique_ptr<Component> c, Component* (*copy)(const Component&, GameObject&),
                              unsigned char hooks) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->copy_ = copy;
    raw->hooks_ = hooks;
    components_.push_back(std::move(c));
    scene_->Register(raw);
    if (!scene_->building() && activeInHierarchy_ && !destroyPending_) {
        Engine::WalkGuard walk;  // a scene change from Awake waits until OnEnable has run too
        // Set before the call, so that an Awake which toggles its own object can't make
        // RefreshActive call Awake again.
        raw->awoken_ = true;
        SafeCall(*raw, "Awake", &Component::Awake);
        // Awake may have disabled or destroyed the component, or switched the object off and on so
        // that RefreshActive has already enabled it.
        if (raw->enabled_ && !raw->destroyPending_ && !raw->onEnabled_) {
            raw->onEnabled_ = true;
            SafeCall(*raw, "OnEnable", &Component::OnEnable);
            scene_->QueueStart(raw);
        }
    }
    return raw;
}

void GameObject::SetActive(bool value) {
    // Under an inactive parent only the object's own flag changes: RefreshActive then finds the
    // hierarchy state still false and stops, and the flag counts once the parent becomes active.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent();
    Engine::WalkGuard walk;  // the hierarchy's hooks run in one walk
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through its hierarchy state, so when that is
    // unchanged the whole subtree can be skipped.
    if (now == activeInHierarchy_) return;
    // Stored before the hooks run, so they see the new state. It is stored during a build too,
    // when the hooks below are held back.
    activeInHierarchy_ = now;
    if (!scene_->building() && !destroyPending_) {
        // Index loop: a hook may add components.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->isTransform_ || c->destroyPending_) continue;
            if (now) {
                // True for a component added while the object was inactive or being built; its
                // Awake was put off until now.
                if (!c->awoken_) {
                    c->awoken_ = true;
                    SafeCall(*c, "Awake", &Component::Awake);
                }
                // The object's state is read again because Awake may have just deactivated it.
                if (c->enabled_ && !c->onEnabled_ && activeInHierarchy_) {
                    c->onEnabled_ = true;
                    SafeCall(*c, "OnEnable", &Component::OnEnable);
                    if (!c->started_) scene_->QueueStart(c);
                }
            } else if (c->onEnabled_) {
                // Only components that were enabled get OnDisable, which keeps the two hooks in
                // pairs.
                c->onEnabled_ = false;
                SafeCall(*c, "OnDisable", &Component::OnDisable);
            }
        }
    }
    // Passes the member and not `now`, since a hook above may have changed the state again.
    for (Transform* ch : transform_->children()) ch->gameObject().RefreshActive(activeInHierarchy_);
}

// A plain name matches at any depth, "/name" matches only roots, and a name with an inner slash is
// a path from a root.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene& s = Scene::Active();
    const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    const auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        if (rooted) {
            for (const auto& go : s.objects())
                if (!go->destroyPending_ && go->activeInHierarchy_ && !go->transform_->parent() && go->name_ == nameOrPath)
                    return go.get();
            return nullptr;
        }
        for (const auto& go : s.objects())
            if (!go->destroyPending_ && go->activeInHierarchy_ && go->name_ == nameOrPath) return go.get();
        return nullptr;
    }
    // A path: the first name is a root object, the rest a path below it.
    const std::string_view first = nameOrPath.substr(0, slash);
    // For "controlsUI/btnSteering" the slash is at 10, so the root name is characters 0 to 9 and
    // the rest starts at 11.
    const std::string_view rest = nameOrPath.substr(slash + 1);
    // Roots may share a name, so a root without an active match below it doesn't end the search.
    for (const auto& go : s.objects()) {
        if (go->destroyPending_ || go->transform_->parent() || go->name_ != first) continue;
        if (Transform* t = go->transform_->Find(rest))
            if (t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    return nullptr;
}

// Returns the first match in the scene's list order, or null; inactive objects are passed over.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& go : Scene::Active().objects())
        if (!go->destroyPending_ && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& go : Scene::Active().objects())
        if (!go->destroyPending_ && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

void Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    // The whole subtree stops acting now; memory goes at the end of the frame.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Lookups skip an object from this moment, though its memory and pointers to it remain
        // valid until the scene flushes its destroys.
        g->destroyPending_ = true;
        for (Transform* ch : g->transform_->children()) stack.push_back(&ch->gameObject());
    }
    // Only the top object is queued. A child destroyed before its parent has its own entry, so the
    // list can hold both an object and its ancestor.
    object->scene_->pendingObjectDestroys_.push_back(object);
}

void Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    // The object keeps a raw pointer to its Transform and hands it out as a reference, so it can't
    // outlive it.
    if (component->isTransform_) {
        Log::Warning("A Transform can't be destroyed on its own; destroy its object instead");
        return;
    }
    component->destroyPending_ = true;
    component->owner_->scene_->pendingComponentDestroys_.push_back(component);
}

namespace {
// Copies the object tree without components; `made` pairs each source with its copy, parents first.
GameObject* CopyTree(const GameObject& src, Transform* parent,
                     std::vector<std::pair<const GameObject*, GameObject*>>& made) {
    GameObject* dst = GameObject::Create(src.name(), nullptr);
    made.emplace_back(&src, dst);
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    Transform& t = dst->transform();
    const Transform& st = src.transform();
    t.SetLocalPosition(st.localPosition());
    t.SetLocalRotation(st.localRotation());
    t.SetLocalScale(st.localScale());
    if (parent) t.SetParent(parent, false);
    for (Transform* ch : st.children())
        if (!ch->gameObject().destroyPending()) CopyTree(ch->gameObject(), &t, made);
    return dst;
}
}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // Build the whole copy inactive so Awake runs once everything exists.
    Scene& s = Scene::Active();
    // Remembered and not just cleared afterwards, because the call may come from inside a scene
    // build that must stay in force.
    const bool wasBuilding = s.building_;
    s.building_ = true;
    std::vector<std::pair<const GameObject*, GameObject*>> made;
    // The copy stays unparented until it is complete. Placing it under the original any sooner
    // would add to the tree being walked.
    GameObject* root = CopyTree(original, nullptr, made);
    for (auto [src, dst] : made) {
        for (const auto& c : src->components()) {
            if (c->isTransform_ || c->destroyPending_) continue;
            // The stored function adds the copy through AddComponent, so it is registered like any
            // other, while the building flag holds back its Awake.
            if (c->copy_)
                c->copy_(*c, *dst);
            else
                Log::Warning(std::string("Instantiate: ") + c->typeName() + " can't be copied and was left out");
        }
        // Written directly, because SetActive would refresh the hierarchy before all components
        // are in place.
        dst->activeSelf_ = src->activeSelf_;
    }
    if (parent) root->transform().SetParent(parent, false);
    // Must come before RefreshActive, which runs no hooks while the scene is building.
    s.building_ = wasBuilding;
    // Settle activeInHierarchy top-down, running Awake/OnEnable where the copy is active.
    for (auto& copy : made) copy.second->activeInHierarchy_ = false;
    Transform* p = root->transform().parent();
    const bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
    // The copies were created with a true hierarchy state and have just been reset to false.
    // Without that, an active root would look unchanged here, and RefreshActive would return
    // without waking anything.
    root->RefreshActive(parentActive);  // hooks wait if a scene build is under way
    return root;
}

}  // namespace engine
