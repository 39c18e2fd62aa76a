// The touch tracker: follows every finger (and, in the editor, the mouse), hit-tests landings and
// raises press, move and release events on touch targets or, without a target, on itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/device/Input.h"
#include "engine/physics/RaycastHit.h"
#include "input/DragObserverClientComparer.h"
#include "input/IDragObserverHitTest.h"
#include "input/ObserverMultiTouch.h"
#include "input/ObserverTouch.h"
#include "input/RaycastHitComparer.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace engine {
class Camera;
}

namespace courier {

class ObserverCollider;

class DragObserver : public engine::Component, public IDragObserverHitTest {
public:
    static constexpr std::int32_t MaxTouchCount = ObserverMultiTouch::MaxTouchCount;
    static constexpr std::int32_t MouseTouchIndex = MaxTouchCount - 1;
    // Runs before every other Update, so screens' touch handlers run inside the tracker's step.
    static constexpr int kExecutionOrder = -1000;

    DragObserver();
    // A copy takes the scene settings; pools, targets and events start fresh.
    DragObserver(const DragObserver& o);
    ~DragObserver() override;

    // The scene's tracker: the remembered one while it exists, else found in the loaded scene.
    // Null, with an error line, when the scene has none (logged again on every such call).
    static DragObserver* Instance();

    // Scene settings.
    std::int32_t HitLayers = ~0;  // bit n set: layer n can be hit, by either path
    engine::Ref<engine::Camera> Cam;
    bool EmulateMouse = false;    // kept only inside the editor
    bool UsePhysics = false;
    bool UseObserverColliders = true;
    float RayDepth = 300.0f;      // world units
    // The hit tester in use (this tracker at creation). Set it with SetHitTester; a tester that is
    // destroyed hands back to the default one.
    engine::Ref<IDragObserverHitTest> HitTestDelegate;
    // Called when a finger lands, after its record is filled and before its press event.
    MultiTouchDispatchDelegate DispatchDelegate;

    // Non-client events: fingers without a target.
    ObserverColliderTouchEvent NCTouchUp;
    ObserverColliderTouchEvent NCTouchDown;
    ObserverColliderTouchEvent NCBeginMove;
    ObserverColliderTouchEvent NCMoving;
    ObserverColliderTouchEvent NCEndMove;

    std::array<ObserverTouch, MaxTouchCount> Touches;
    std::array<ObserverMultiTouch, MaxTouchCount> MultiTouches;

    const std::vector<engine::Ref<ObserverCollider>>& ObserverClients() const { return observerClients; }
    std::int32_t MouseButton() const { return mouseButton; }
    const engine::RaycastHit& lastHitRecord() const { return lastHit; }
    bool lastHitByPhysics() const { return physicsHit; }

    // `owner` keeps the tester alive as far as the tracker knows (usually the tester itself).
    void SetHitTester(const engine::Object* owner, IDragObserverHitTest* tester) {
        HitTestDelegate = engine::Ref<IDragObserverHitTest>(owner, tester);
    }

    void AddClient(ObserverCollider* client);
    void RemoveClient(ObserverCollider* client);

    ObserverCollider* HitTest(engine::Vector3& position) override { return DefaultHitTest(position); }
    ObserverCollider* DefaultHitTest(engine::Vector3& position);

    int GetFirstTouch() const { return GetNextTouch(-1); }
    int GetNextTouch(int startTouch) const;
    int GetFirstNonMultiTouch() const { return GetNextNonMultiTouch(-1); }
    int GetNextNonMultiTouch(int startTouch) const;
    int FindObserverTouch(int fingerId) const;
    int FindObserverTouch(const ObserverCollider* source) const;
    int FindAvailableTouch() const;
    int FindObserverMultiTouch(int fingerId) const;
    int FindAvailableMultiTouch() const;
    // Groups the finger records at these pool indices. Null when no multi-touch record is free, or
    // (with an error line) when an index is outside the pool or there are more than MaxTouchCount.
    ObserverMultiTouch* CreateMultiTouch(std::span<const int> touchesIdxs);
    void EndMultiTouch(ObserverMultiTouch& touch) { touch.EndMultiTouch(); }

    void OnNCTouchUp(ObserverTouch& t);
    void OnNCTouchDown(ObserverTouch& t);
    void OnNCBeginMove(ObserverTouch& t);
    void OnNCMoving(ObserverTouch& t);
    void OnNCEndMove(ObserverTouch& t);

    // "Touches: N; MultiTouches: M"
    void DebugLog() const;

    // Whether a platform position can be hit-tested: finite and on the screen.
    static bool OnScreen(const engine::Vector2& p);

    void Awake() override;
    void Update() override;

    const char* typeName() const override { return "DragObserver"; }

private:
    template <std::size_t... I>
    DragObserver(std::index_sequence<I...>);

    ObserverCollider* RunHitTest(engine::Vector3& position);
    // observerClients in the comparer's order.
    void SortClients();
    void StepMouse();
    bool WorldPoint(const engine::Vector3& screen, engine::Vector3& world);
    bool CameraReady();

    static inline engine::Ref<DragObserver> instance;

    std::vector<engine::Ref<ObserverCollider>> observerClients;
    DragObserverClientComparer comparer;
    RaycastHitComparer raycastHitComparer;
    engine::RaycastHit lastHit;
    bool physicsHit = false;
    engine::Touch virtualMouseTouch{};  // stands for the finger when the mouse presses
    std::int32_t mouseButton = -1;      // -1 none, 0 left, 1 right
    ObserverTouch* mouseTouch = nullptr;
    std::vector<float> clientKeys;  // the sort's keys, reserved with the list
    std::vector<std::pair<float, engine::Ref<ObserverCollider>>> sortScratch;
    std::vector<engine::RaycastHit> hits;  // the physics path's buffer, reserved once
    bool warnedNoCamera = false;
};

}  // namespace courier
