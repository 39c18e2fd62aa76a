// Base of every behaviour attached to a scene object, with the engine's lifecycle hooks.
#pragma once

#include "engine/core/Object.h"

#include <any>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Component;

void Destroy(GameObject* object);
void Destroy(Component* component);
GameObject* Instantiate(const GameObject& original, Transform* parent);

// The per-frame hooks a component type overrides; the frame loop visits only those.
enum ComponentHook : unsigned char {
    HookUpdate = 1,
    HookFixedUpdate = 2,
    HookLateUpdate = 4,
    HookOnGUI = 8,
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), executionOrder(o.executionOrder), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    // Runs OnEnable/OnDisable (and queues Start) when the effective state changes.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Named operations, for completion calls that name what to run ("OnClosed", ...).
    void RegisterOperation(std::string name, std::function<void(const std::any&)> op);
    // Runs the named operation; false (and one log line) when this component has none by that name.
    bool Invoke(std::string_view name, const std::any& arg = {});

    // Lower runs first in each phase; ties keep creation order. The touch tracker uses a low value.
    int executionOrder = 0;

    // Lifecycle hooks, all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // A readable type name for log lines.
    virtual const char* typeName() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyPending() const { return destroyPending_; }
    unsigned char hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class FrameLoop;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend GameObject* Instantiate(const GameObject&, Transform*);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnabled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    bool isTransform_ = false;
    unsigned char hooks_ = 0;  // ComponentHook bits
    Component* (*copy_)(const Component&, GameObject&) = nullptr;
    std::vector<std::pair<std::string, std::function<void(const std::any&)>>> operations_;
};

// Writes what a hook threw to the log; the engine's dispatch then goes on with the next callback.
void LogHookException(const Component& c, const char* hook, std::exception_ptr e);

// Runs a hook, catching and logging what it throws so the frame goes on.
template <class F>
void SafeInvoke(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        LogHookException(c, hook, std::current_exception());
    }
}
inline void SafeCall(Component& c, const char* hook, void (Component::*fn)()) {
    SafeInvoke(c, hook, [&] { (c.*fn)(); });
}

}  // namespace engine
