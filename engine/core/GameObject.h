// A scene object: name, tag, layer, active flag, a Transform and a list of components.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Adding a component records, while its exact type is still known, how to copy it and which frame
// hooks it overrides; Attach stores both with the component. Later lookups go the other way, from
// the base class to the wanted type by dynamic_cast, and leave out components waiting to be
// destroyed. Searches over children, parents and the whole scene are built on the single-object
// ones. The templates that need the complete Scene come last, after its header is included.
class Scene;

namespace detail {
// True when T leaves the hook to Component. A hook T declares, even a private one (which the check
// can't see), counts as overridden, so the frame loop never skips a real hook.
#define COURIER_INHERITS_HOOK(Trait, Hook)                                                              \
    template <class T, class = void>                                                                   \
    struct Trait : std::false_type {};                                                                 \
    template <class T>                                                                                 \
    struct Trait<T, std::enable_if_t<std::is_same_v<decltype(&T::Hook), void (Component::*)()>>>      \
        : std::true_type {};
// An inherited hook has the type void (Component::*)(), while one declared in T has void (T::*)(),
// so the comparison fails and the hook counts as overridden. A hook declared in a class between
// Component and T counts as overridden too.
COURIER_INHERITS_HOOK(InheritsUpdate, Update)
COURIER_INHERITS_HOOK(InheritsFixedUpdate, FixedUpdate)
COURIER_INHERITS_HOOK(InheritsLateUpdate, LateUpdate)
COURIER_INHERITS_HOOK(InheritsOnGUI, OnGUI)
#undef COURIER_INHERITS_HOOK
}  // namespace detail

// Owned by its scene, so pointers to it are borrowed and end when the scene frees it after a
// Destroy. The private constructor leaves Create as the way to make one.
class GameObject final : public Object {
public:
    // Creates an active object in the scene being built or, outside a build, the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31

    // The object's own switch; it can be true while an inactive ancestor keeps the object
    // inactive.
    bool activeSelf() const { return activeSelf_; }
    // True when this object and all its ancestors are switched on; cached by RefreshActive and not
    // computed here.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // Awake and OnEnable may already have run when this returns, so values the caller sets
    // afterwards come too late for them.
    template <class T, class... A>
    T* AddComponent(A&&... args);
    // T may be a base class or an interface as well as the exact type. Null when nothing matches.
    template <class T>
    T* GetComponent() const;
    // Appends to `out` without clearing it, so results of several calls can be gathered in one
    // list.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Begins with this object itself and climbs to the root, whether or not the objects are
    // active.
    template <class T>
    T* GetComponentInParent() const;

    // Unlike the lookups, this includes the Transform, which comes first, and components waiting
    // to be destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // An active object by name, or by a path from a root ("controlsUI/btnSteering").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool destroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);

    GameObject(Scene& scene, std::string name);
    Component* Attach(std::unique_ptr<Component> c, Component* (*copy)(const Component&, GameObject&),
                      unsigned char hooks);
    void RefreshActive(bool parentActive);

    // Not owned: the scene owns the object.
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts true, as for an active root; RefreshActive corrects it when an ancestor is inactive.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // Points into components_, whose first entry owns it.
    Transform* transform_ = nullptr;
    // Held by pointer, so components keep their addresses when the list grows during a hook.
    std::vector<std::unique_ptr<Component>> components_;
};

// Removal at the end of the frame; the object and its children, or one component.
void Destroy(GameObject* object);
void Destroy(Component* component);
// A copy of the object with its children and components, placed under `parent` (or at the root).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
    // Stays null for a type that can't be copied; Instantiate then logs a warning and leaves the
    // component out.
    Component* (*copy)(const Component&, GameObject&) = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        // Keeps T for later: Instantiate sees only a Component, and this function casts it back
        // and copy-constructs the real type. It captures nothing, so it fits a plain function
        // pointer.
        copy = [](const Component& src, GameObject& dst) -> Component* {
            return dst.AddComponent<T>(static_cast<const T&>(src));
        };
    }
    // One bit for each overridden hook, fixed at compile time. A component that declares only
    // Update and OnGUI gets HookUpdate | HookOnGUI, and is left out of the fixed and late update
    // walks.
    constexpr unsigned char hooks = (detail::InheritsUpdate<T>::value ? 0 : HookUpdate) |
                                    (detail::InheritsFixedUpdate<T>::value ? 0 : HookFixedUpdate) |
                                    (detail::InheritsLateUpdate<T>::value ? 0 : HookLateUpdate) |
                                    (detail::InheritsOnGUI<T>::value ? 0 : HookOnGUI);
    // T's constructor runs before Attach sets the owner, so work that needs the object or its
    // other components belongs in Awake.
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...), copy, hooks));
}

template <class T>
T* GameObject::GetComponent() const {
    // With several matches, the one added first wins.
    for (const auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object can't have active descendants, so the search can drop the whole branch
    // here.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // Each child's branch is searched to its end before the next child, so a grandchild under the
    // first child is found before a match on the second.
    for (Transform* ch : transform_->children())
        if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* ch : transform_->children())
        ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // The walk starts at this object's own Transform and ends after the root, whose parent is
    // null.
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    // Defined here and not beside its declaration because it needs the complete GameObject.
    return owner_->GetComponent<T>();
}

}  // namespace engine

#include "engine/core/Scene.h"

namespace engine {

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    // Goes through the flat object list, so the result follows list order and not the hierarchy.
    for (const auto& go : objects_) {
        if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* t = go->template GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& go : objects_) {
        if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        // One object can add several entries, one for each matching component.
        go->template GetComponents<T>(out);
    }
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    return Scene::Active().FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    // Covers the active scene only; the pointers are borrowed from its objects, so don't keep them
    // past their destruction.
    Scene::Active().FindObjectsOfType<T>(out, includeInactive);
    return out;
}

}  // namespace engine
