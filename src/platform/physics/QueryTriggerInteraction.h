#pragma once
// Whether a query sees trigger colliders.
namespace emberloft {

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers() decides
    Ignore,
    Collide,
};

}  // namespace emberloft
