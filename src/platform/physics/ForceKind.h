#pragma once
// How a force given to a rigid body is applied.
namespace emberloft {

enum class ForceKind {
    Force,           // mass * distance / time^2, over the next step
    Acceleration,    // distance / time^2, over the next step, whatever the mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

}  // namespace emberloft
