// The physics world's entry points: install/step, gravity, and ray casts with layer masks.
#pragma once

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace engine {

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    // Every layer except "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Rays longer than this are cut to it (float precision along the ray).
    static constexpr float MaxRayDistance = 100000.0f;

    // World gravity (units/s²); a change takes effect at the next step.
    static const Vector3& gravity() { return state().gravity; }
    static void SetGravity(const Vector3& g) { state().gravity = g; }
    // Whether rays hit trigger colliders.
    static bool queriesHitTriggers() { return state().queriesHitTriggers; }
    static void SetQueriesHitTriggers(bool on) { state().queriesHitTriggers = on; }
    // A dynamic body whose centre falls below this height is logged once and leaves the world.
    static float worldBottom() { return state().worldBottom; }
    static void SetWorldBottom(float y) { state().worldBottom = y; }
    static PhysicsState& state() { return Engine::Current().Get<PhysicsState>(); }
    // Off, every ray goes through Bullet's own walks and shape tests instead of the world's grids
    // and exact boxes (tests compare the two; the hits are the same).
    static bool ownRays() { return state().ownRays; }
    static void SetOwnRays(bool on) { state().ownRays = on; }
    // Off, Bullet tests a body against a static mesh every step even where the world has proved
    // it would find nothing there (tests compare the two; the motion is the same to the bit).
    static bool quietMeshPairs() { return state().quietMeshPairs; }
    static void SetQuietMeshPairs(bool on) { state().quietMeshPairs = on; }
    // How many body-against-mesh tests the world has skipped that way since the engine started.
    static long quietMeshPairSkips();

    // Adds the fixed-step hook (FramePhase::PhysicsStep); calling it again changes nothing.
    static void Install();
    // Removes the hook and frees the world. Colliders and bodies that still exist are rebuilt if
    // the world is installed again; no exits are raised. Asked for from a callback, it waits until
    // the engine's walk is over.
    static void Shutdown();
    // One physics step of `dt` seconds: push moved Transforms, apply forces, one Bullet step,
    // write bodies back, then trigger enter/exit and collision enter callbacks. The hook calls it
    // with Time::fixedDeltaTime; tests may call it directly.
    static void Step(float dt);
    // Pushes Transforms that game code moved to the world now. Queries do this themselves once
    // per frame and per step; call it to see a move made earlier in the same frame.
    static void SyncTransforms();

    // First hit along the ray within maxDistance, against colliders whose object's layer is in
    // layerMask. Allocates nothing. A ray that starts inside a box or sphere does not hit it; one
    // that starts inside a capsule, or a box of a collider that follows a body, usually does not
    // (not always), so callers that must skip their own colliders check the hit's root object.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // The same against the static world only: rigid bodies and the colliders that move with them
    // are passed through (a replayed ghost's wheels, which must not stand on the player's car).
    static bool RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // The same, passing triggers through as well whatever queriesHitTriggers says: the nearest
    // solid static collider, at the distance RaycastAll gives it.
    static bool RaycastStaticSolid(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                   float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);

    // Every collider along the ray, one hit each (its nearest), nearest first; equal distances
    // keep the colliders' creation order.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    // The same into a caller-owned vector (cleared first; no allocation once it has the capacity).
    // Returns the number of hits.
    static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = Infinity,
                          int layerMask = DefaultRaycastLayers);

    // Physics steps taken since the world was created (tests).
    static long stepCount();
    // Bodies currently simulated, dynamic and kinematic (tests).
    static int simulatedBodyCount();
    // Heap blocks Bullet has taken since start-up (its allocations also go through operator new).
    static long bulletAllocationCount();
};

}  // namespace engine
