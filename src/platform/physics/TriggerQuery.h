#pragma once
// Whether a query sees trigger colliders.
namespace emberloft {

enum class TriggerQuery {
    ByDefault,  // Physics::hitTriggersByDefault() decides
    Ignore,
    Collide,
};

}  // namespace emberloft
