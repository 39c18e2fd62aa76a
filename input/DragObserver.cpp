// The tracker's per-frame step, its hit test, the mouse slot and the pool look-ups.
#include "input/DragObserver.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "input/ObserverCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace courier {

namespace {
// Turns the platform's touch list into press, move and release calls on a fixed pool of finger
// records. Update walks the list and hit-tests the fingers on the screen through RunHitTest, whose
// default tester also turns the screen position into a world position. The result goes to
// BeginTouch, MoveTouch or EndTouch of the finger's record, found by finger id. In a frame without
// fingers, StepMouse may drive the last record from the mouse in the editor. Targets enter the
// test through AddClient, or through physics when that is switched on. Awake must run before
// Update, as it points mouseTouch at its record.
constexpr std::size_t kClientCapacity = 64;  // registered targets before the list grows
constexpr std::size_t kHitCapacity = 64;     // physics hits per ray before the buffer grows
constexpr float kMouseMoveTolerance = 1e-10f;  // squared world distance
}  // namespace

// The index pack builds each record in place with its own pool index and a pointer to this
// tracker, which default-constructed elements would not receive.
template <std::size_t... I>
DragObserver::DragObserver(std::index_sequence<I...>)
    : Touches{ObserverTouch(static_cast<std::int32_t>(I), this)...},
      MultiTouches{ObserverMultiTouch(static_cast<std::int32_t>(I), this)...} {
    executionOrder = kExecutionOrder;
}

DragObserver::DragObserver() : DragObserver(std::make_index_sequence<MaxTouchCount>()) {}

// Delegating to the default constructor gives the copy records that point to the copy and not to
// o.
DragObserver::DragObserver(const DragObserver& o) : DragObserver() {
    executionOrder = o.executionOrder;
    SetEnabled(o.enabled());
    HitLayers = o.HitLayers;
    Cam = o.Cam;
    EmulateMouse = o.EmulateMouse;
    UsePhysics = o.UsePhysics;
    UseObserverColliders = o.UseObserverColliders;
    RayDepth = o.RayDepth;
    // A source that is its own tester is not carried over; the copy's delegate stays as
    // constructed, for the copy's Awake to fill in.
    if (o.HitTestDelegate.get() != static_cast<const IDragObserverHitTest*>(&o)) HitTestDelegate = o.HitTestDelegate;
}

DragObserver::~DragObserver() = default;

DragObserver* DragObserver::Instance() {
    if (DragObserver* d = instance.get()) return d;
    DragObserver* found = engine::FindObjectOfType<DragObserver>();
    instance = engine::Ref<DragObserver>(found);
    if (!found)
        engine::Log::Error(
            "[DragObserver] Could not locate an DragObserver object. You have to have exactly one DragObserver in "
            "the scene.");
    return found;
}

void DragObserver::Awake() {
    observerClients.clear();
    observerClients.reserve(kClientCapacity);
    clientKeys.reserve(kClientCapacity);
    sortScratch.reserve(kClientCapacity);
    hits.reserve(kHitCapacity);
    if (!HitTestDelegate) SetHitTester(this, this);
    physicsHit = false;
    mouseTouch = &Touches[MouseTouchIndex];
    virtualMouseTouch = engine::Touch{};
    virtualMouseTouch.tapCount = 0;
    if (!engine::Application::isEditor()) EmulateMouse = false;
}

void DragObserver::AddClient(ObserverCollider* client) {
    if (!client) return;
    // A target is listed once however often it is added, which is why RemoveClient can stop at the
    // first match.
    for (const auto& r : observerClients)
        if (r.get() == client) return;
    observerClients.emplace_back(client);
    // The sort's buffers grow here, never during a touch.
    clientKeys.reserve(observerClients.capacity());
    sortScratch.reserve(observerClients.capacity());
}

void DragObserver::RemoveClient(ObserverCollider* client) {
    if (!client) return;
    const auto it = std::find_if(observerClients.begin(), observerClients.end(),
                                 [client](const engine::Ref<ObserverCollider>& r) { return r.get() == client; });
    if (it != observerClients.end()) observerClients.erase(it);
}

bool DragObserver::CameraReady() {
    if (Cam) return true;
    if (!warnedNoCamera) {
        warnedNoCamera = true;
        engine::Log::Error("[DragObserver] " + gameObject().name() + " has no camera (Cam); touches hit nothing.");
    }
    return false;
}

// world is written only on success; StepMouse relies on this to keep LastPos as its fallback.
bool DragObserver::WorldPoint(const engine::Vector3& screen, engine::Vector3& world) {
    if (!CameraReady()) return false;
    world = Cam->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0.0f));
    return true;
}

// position comes in as a screen point and goes out as a world point, also on a miss; only without
// a camera does it stay as it was. The physics path runs first because it needs the screen point.
ObserverCollider* DragObserver::DefaultHitTest(engine::Vector3& position) {
    if (!CameraReady()) return nullptr;
    engine::Camera& cam = *Cam;

    ObserverCollider* physicsCandidate = nullptr;
    if (UsePhysics) {
        const engine::Ray ray = cam.ScreenPointToRay(engine::Vector3(position.x, position.y, 0.0f));
        engine::Physics::RaycastAll(ray, hits, RayDepth, HitLayers);
        std::sort(hits.begin(), hits.end(), raycastHitComparer);
        // The greatest z first.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            engine::Collider* c = it->collider();
            if (!c) continue;
            ObserverCollider* target = c->gameObject().GetComponent<ObserverCollider>();
            // A collider without a target, or one whose target declines the hit, does not block
            // the ray: the search goes on to the next hit.
            if (target && target->HitTest(*it)) {
                physicsCandidate = target;
                lastHit = *it;
                break;
            }
        }
    }

    position = cam.ScreenToWorldPoint(engine::Vector3(position.x, position.y, 0.0f));

    ObserverCollider* registered = nullptr;
    if (UseObserverColliders) {
        // A target destroyed without being removed drops out here.
        std::erase_if(observerClients, [](const engine::Ref<ObserverCollider>& r) { return !r; });
        // Sorting has to follow the purge above, because SortClients dereferences each reference.
        SortClients();
        // One bit per layer: with HitLayers 5 (binary 101), layer 2 gives 5 >> 2 = 1 and is
        // tested, while layer 1 gives 2, whose lowest bit is 0, and is skipped.
        const auto mask = static_cast<std::uint32_t>(HitLayers);
        for (const auto& r : observerClients) {
            ObserverCollider* t = r.get();
            const auto layer = static_cast<std::uint32_t>(t->gameObject().layer()) & 31u;
            if (((mask >> layer) & 1u) == 0) continue;
            if (t->HitTest(position)) {
                registered = t;
                break;
            }
        }
    }

    // When both paths hit, the smaller z wins and a tie goes to the registered target: a physics
    // point at z 2 beats a target at z 3, but not one at z 2.
    if (registered && physicsCandidate && lastHit.point.z < registered->transform().position().z) registered = nullptr;
    if (registered) {
        physicsHit = false;
        return registered;
    }
    if (physicsCandidate) {
        physicsHit = true;
        return physicsCandidate;
    }
    return nullptr;
}

void DragObserver::SortClients() {
    // Each key once, and no sort at all when the order holds from the last test (the usual case).
    clientKeys.clear();
    for (const auto& r : observerClients) clientKeys.push_back(DragObserverClientComparer::Key(*r));
    const auto less = [](float a, float b) { return DragObserverClientComparer::CompareKeys(a, b) < 0; };
    if (std::is_sorted(clientKeys.begin(), clientKeys.end(), less)) return;
    sortScratch.clear();
    for (std::size_t i = 0; i < observerClients.size(); ++i)
        sortScratch.emplace_back(clientKeys[i], std::move(observerClients[i]));
    // std::sort is not stable, so targets with equal keys may change places whenever a sort does
    // run.
    std::sort(sortScratch.begin(), sortScratch.end(),
              [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < observerClients.size(); ++i) observerClients[i] = std::move(sortScratch[i].second);
    sortScratch.clear();
}

ObserverCollider* DragObserver::RunHitTest(engine::Vector3& position) {
    IDragObserverHitTest* tester = HitTestDelegate.get();
    return tester ? tester->HitTest(position) : DefaultHitTest(position);
}

bool DragObserver::OnScreen(const engine::Vector2& p) {
    // The far edges count as on the screen: at width 1080, x = 1080 passes and 1080.5 does not.
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0.0f && p.y >= 0.0f &&
           p.x <= static_cast<float>(engine::Screen::width()) && p.y <= static_cast<float>(engine::Screen::height());
}

void DragObserver::Update() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    const int count = static_cast<int>(touches.size());
    for (int i = 0; i < count; ++i) {
        // By value: a handler may feed input while we walk the list.
        const engine::Touch touch = touches[static_cast<std::size_t>(i)];
        const bool lifted = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        if (!OnScreen(touch.position)) {
            // Not hit-tested. A finger that lifts off the screen still ends, where it was last seen;
            // one that lands off the screen gets no record and is ignored for its whole life.
            if (lifted) {
                const int k = FindObserverTouch(touch.fingerId);
                if (k >= 0) Touches[static_cast<std::size_t>(k)].EndTouch(i, Touches[static_cast<std::size_t>(k)].LastPos);
            }
            continue;
        }
        engine::Vector3 position(touch.position.x, touch.position.y, 0.0f);
        // Run for moves and lifts too, not just landings, because MoveTouch and EndTouch below
        // need position turned into world coordinates.
        ObserverCollider* target = RunHitTest(position);
        switch (touch.phase) {
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: {
                const int k = FindObserverTouch(touch.fingerId);
                if (k >= 0) Touches[static_cast<std::size_t>(k)].EndTouch(i, position);
                break;
            }
            case engine::TouchPhase::Began: {
                // A finger id that lands again while its record still runs lost its lift: end it first.
                const int stale = FindObserverTouch(touch.fingerId);
                // The mouse's record is spared while a button holds it, since the id stored there
                // may match a real finger's without being the same press.
                if (stale >= 0 && !(stale == MouseTouchIndex && mouseButton >= 0)) {
                    ObserverTouch& s = Touches[static_cast<std::size_t>(stale)];
                    // Ending it ahead of the look-ups below lets the new landing reuse the record
                    // and take the same target again.
                    s.EndTouch(i, s.LastPos);
                }
                const int k = FindAvailableTouch();
                if (k < 0) break;  // no free record: ignored for its whole life
                if (target) {
                    // A target held by a running record that does not allow many touches is
                    // withheld: the new finger still gets a record, but with no target, so its
                    // events go to the tracker itself.
                    const int holder = FindObserverTouch(target);
                    if (holder >= 0 && !Touches[static_cast<std::size_t>(holder)].AllowManyTouches) target = nullptr;
                }
                Touches[static_cast<std::size_t>(k)].BeginTouch(touch, i, position, target, lastHit, physicsHit);
                break;
            }
            case engine::TouchPhase::Moved: {
                const int k = FindObserverTouch(touch.fingerId);
                if (k >= 0) Touches[static_cast<std::size_t>(k)].MoveTouch(i, position);
                break;
            }
            case engine::TouchPhase::Stationary:
                break;
        }
    }
    // Outside the editor the desktop device already turns the mouse into a finger.
    if (count > 0 || !EmulateMouse || !engine::Application::isEditor()) return;
    StepMouse();
}

// mouseButton carries the press from frame to frame: -1 waits for a button to go down, 0 or 1
// follows that button until it is up. The other button is ignored meanwhile.
void DragObserver::StepMouse() {
    using engine::Input;
    const engine::Vector3 mouse = Input::mousePosition();
    const bool valid = OnScreen(engine::Vector2(mouse.x, mouse.y));
    if (mouseButton < 0) {
        const bool left = Input::GetMouseButtonDown(0);
        const bool right = Input::GetMouseButtonDown(1);
        if (!left && !right) return;
        if (!valid) return;  // a press off the screen is ignored, as a finger's is
        engine::Vector3 position(mouse.x, mouse.y, 0.0f);
        ObserverCollider* target = RunHitTest(position);
        // The left button wins when both go down in one frame. The value is set before BeginTouch
        // so that press handlers already read the held button from MouseButton().
        mouseButton = left ? 0 : 1;
        mouseTouch->BeginTouch(virtualMouseTouch, -1, position, target, lastHit, physicsHit);
        return;
    }
    // The held button is up: now, or while fingers were down and this step did not run.
    if (Input::GetMouseButtonUp(mouseButton) || !Input::GetMouseButton(mouseButton)) {
        // The release falls back to the last known point when the mouse is off the screen or there
        // is no camera.
        engine::Vector3 point = mouseTouch->LastPos;
        if (valid) WorldPoint(mouse, point);
        if (mouseTouch->Running) mouseTouch->EndTouch(-1, point);
        mouseButton = -1;
        return;
    }
    if (!valid || !mouseTouch->Running) return;
    engine::Vector3 point;
    if (!WorldPoint(mouse, point)) return;
    const engine::Vector3 d = point - mouseTouch->LastPos;
    // Squares are compared to spare the root: a step of 0.00002 units gives 4e-10 and is reported,
    // one of 0.000005 gives 2.5e-11 and is taken as standing still.
    if (glm::dot(d, d) >= kMouseMoveTolerance) mouseTouch->MoveTouch(-1, point);
}

// startTouch itself is left out, so a loop can pass back the last result until it gets -1. Passing
// 2 starts at 3; -1 or anything lower starts at 0.
int DragObserver::GetNextTouch(int startTouch) const {
    for (int i = std::max(startTouch + 1, 0); i < MaxTouchCount; ++i)
        if (Touches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

int DragObserver::GetNextNonMultiTouch(int startTouch) const {
    for (int i = std::max(startTouch + 1, 0); i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && !t.MultiTouch) return i;
    }
    return -1;
}

// Only running records count, because a finished one may still hold an id that the platform gives
// out again.
int DragObserver::FindObserverTouch(int fingerId) const {
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.FingerId == fingerId) return i;
    }
    return -1;
}

int DragObserver::FindObserverTouch(const ObserverCollider* source) const {
    // Without this check null would match the first running finger that has no target.
    if (!source) return -1;
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.TouchCollider.get() == source) return i;
    }
    return -1;
}

// The lowest free index is taken, so a finger gets the last record, the one the mouse uses, only
// when all before it are running.
int DragObserver::FindAvailableTouch() const {
    for (int i = 0; i < MaxTouchCount; ++i)
        if (!Touches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

// The result is an index into Touches, not MultiTouches; the group's own index is that record's
// MultiTouchId.
int DragObserver::FindObserverMultiTouch(int fingerId) const {
    for (int i = 0; i < MaxTouchCount; ++i) {
        const ObserverTouch& t = Touches[static_cast<std::size_t>(i)];
        if (t.Running && t.FingerId == fingerId && t.MultiTouch) return i;
    }
    return -1;
}

int DragObserver::FindAvailableMultiTouch() const {
    for (int i = 0; i < MaxTouchCount; ++i)
        if (!MultiTouches[static_cast<std::size_t>(i)].Running) return i;
    return -1;
}

// The checks come before the first write, so a refused call leaves the records as they were.
// Indices are checked for range only, not for repeats or for running fingers.
ObserverMultiTouch* DragObserver::CreateMultiTouch(std::span<const int> touchesIdxs) {
    if (touchesIdxs.size() > static_cast<std::size_t>(MaxTouchCount)) {
        engine::Log::Error("[DragObserver] CreateMultiTouch: " + std::to_string(touchesIdxs.size()) +
                           " fingers, at most " + std::to_string(MaxTouchCount) + "; nothing grouped.");
        return nullptr;
    }
    for (const int idx : touchesIdxs) {
        if (idx < 0 || idx >= MaxTouchCount) {
            engine::Log::Error("[DragObserver] CreateMultiTouch: finger record " + std::to_string(idx) +
                               " is outside the pool (0.." + std::to_string(MaxTouchCount - 1) + "); nothing grouped.");
            return nullptr;
        }
    }
    const int m = FindAvailableMultiTouch();
    if (m < 0) return nullptr;
    ObserverMultiTouch& multi = MultiTouches[static_cast<std::size_t>(m)];
    multi.CreateMultiTouch();
    multi.TouchCount = static_cast<std::int32_t>(touchesIdxs.size());
    for (std::size_t k = 0; k < touchesIdxs.size(); ++k) {
        ObserverTouch& t = Touches[static_cast<std::size_t>(touchesIdxs[k])];
        t.MultiTouch = true;
        t.MultiTouchId = m;
        // The group points into the pool and does not own the fingers; the array sits inside the
        // tracker, so the pointers hold as long as the tracker does.
        multi.Touches[k] = &t;
    }
    return &multi;
}

void DragObserver::OnNCTouchUp(ObserverTouch& t) {
    engine::SafeInvoke(*this, "NCTouchUp", [&] { NCTouchUp.Raise(t); });
}
void DragObserver::OnNCTouchDown(ObserverTouch& t) {
    engine::SafeInvoke(*this, "NCTouchDown", [&] { NCTouchDown.Raise(t); });
}
void DragObserver::OnNCBeginMove(ObserverTouch& t) {
    engine::SafeInvoke(*this, "NCBeginMove", [&] { NCBeginMove.Raise(t); });
}
void DragObserver::OnNCMoving(ObserverTouch& t) {
    engine::SafeInvoke(*this, "NCMoving", [&] { NCMoving.Raise(t); });
}
void DragObserver::OnNCEndMove(ObserverTouch& t) {
    engine::SafeInvoke(*this, "NCEndMove", [&] { NCEndMove.Raise(t); });
}

void DragObserver::DebugLog() const {
    int touches = 0, multi = 0;
    // Grouped fingers count in both numbers: two running fingers joined in one running group log 2
    // touches and 1 multi-touch.
    for (const ObserverTouch& t : Touches) touches += t.Running ? 1 : 0;
    for (const ObserverMultiTouch& m : MultiTouches) multi += m.Running ? 1 : 0;
    engine::Log::Info("Touches: " + std::to_string(touches) + "; MultiTouches: " + std::to_string(multi));
}

}  // namespace courier
