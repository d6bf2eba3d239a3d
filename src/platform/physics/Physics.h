#pragma once
// Scene queries against the current physics world. Rays see triangle meshes from
// their front (clockwise) side only and convex colliders only from outside; a ray
// starting inside a collider does not hit it. A sphere cast ignores convex
// colliders it overlaps at its start. With no world every query misses.
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/TriggerQuery.h"
#include "platform/physics/RayHit.h"
#include "platform/scene/Layers.h"

namespace emberloft {

class Collider;

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr LayerMask RayLayersByDefault = Layers::RayLayersByDefault;
    static constexpr LayerMask AllLayers = Layers::AllLayers;
    /// Unlimited rays and casts stop this far out.
    static constexpr float MaxQueryDistance = 100000.0f;
    /// What ByDefault means.
    static bool& hitTriggersByDefault();

    /// The nearest hit along the ray.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = RayLayersByDefault,
                        TriggerQuery triggers = TriggerQuery::ByDefault);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask layerMask = RayLayersByDefault,
                        TriggerQuery triggers = TriggerQuery::ByDefault);
    static bool Raycast(const Ray& ray, RayHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = RayLayersByDefault,
                        TriggerQuery triggers = TriggerQuery::ByDefault);

    /// Every collider on the ray, each once (its nearest hit), in no particular order.
    static std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, LayerMask layerMask = RayLayersByDefault,
                                              TriggerQuery triggers = TriggerQuery::ByDefault);
    static std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              LayerMask layerMask = RayLayersByDefault,
                                              TriggerQuery triggers = TriggerQuery::ByDefault);

    /// Sweeps a sphere from origin along direction; the nearest hit.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                           float maxDistance = Infinity, LayerMask layerMask = RayLayersByDefault,
                           TriggerQuery triggers = TriggerQuery::ByDefault);
    static bool SphereCast(const Ray& ray, float radius, RayHit& hit, float maxDistance = Infinity,
                           LayerMask layerMask = RayLayersByDefault,
                           TriggerQuery triggers = TriggerQuery::ByDefault);

    /// Colliders that overlap the sphere, each once.
    static std::vector<Collider*> CollidersInSphere(const Vector3& center, float radius, LayerMask layerMask = AllLayers,
                                                TriggerQuery triggers = TriggerQuery::ByDefault);
    static bool AnyInSphere(const Vector3& center, float radius, LayerMask layerMask = RayLayersByDefault,
                            TriggerQuery triggers = TriggerQuery::ByDefault);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// Pushes transform changes to the world now (queries do this themselves).
    static void PushTransforms();

private:
    struct Detail;
};

}  // namespace emberloft
