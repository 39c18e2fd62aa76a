// The objects of one loaded scene and the per-frame lists the frame loop walks.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The scene objects are created in: the one being built during a load, else the loaded one.
    static Scene& Active();
    static Scene& Loaded();

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Live components in execution order (executionOrder, then creation).
    const std::vector<Component*>& components();
    // The same order, only those whose type overrides the hook (a ComponentHook bit).
    const std::vector<Component*>& componentsWith(unsigned char hook);
    std::size_t objectCount() const { return objects_.size(); }

    template <class T>
    T* FindObjectOfType(bool includeInactive) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const;

    // While building, Awake/OnEnable wait until the whole graph exists.
    bool building() const { return building_; }

    // Runs Start for components that became active and enabled since the last pass.
    void RunPendingStarts();
    // Carries out Destroy calls made during the frame.
    void FlushDestroys();
    // Destroys every object (OnDisable/OnDestroy), as a scene unload does.
    void DestroyAll();

private:
    friend class GameObject;
    friend class Component;
    friend class Engine;
    friend class SceneManager;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend GameObject* Instantiate(const GameObject&, Transform*);

    // Scene builds and loads (SceneManager): objects go to `scene` while it is being built; a
    // loaded scene is owned here and replaces (and frees) the emptied previous one.
    static void SetBuilding(Scene* scene);
    static void SetLoaded(Scene* scene);

    void Register(Component* c);
    void QueueStart(Component* c);
    void AwakeAll();  // end of a build
    void DestroyNow(GameObject* go);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    void SortComponents();

    std::vector<Component*> components_;
    std::vector<Component*> byHook_[4];  // Update, FixedUpdate, LateUpdate, OnGUI
    bool componentsDirty_ = false;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> pendingObjectDestroys_;
    std::vector<Component*> pendingComponentDestroys_;
    bool building_ = false;
};

}  // namespace engine
