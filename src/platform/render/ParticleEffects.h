#pragma once
// The built-in particle effects, each a template under "Particles/…": a root object
// holding one ParticleSystem (or a few, on children) set up from data.
#include <string>
#include <vector>

#include "platform/render/ParticleSystem.h"

namespace emberloft::ParticleEffects {

/// The effect definitions by template path, in a fixed order.
struct NamedEffect {
    std::string path;
    std::vector<ParticleEffect> layers;  ///< the first on the root, the others on children
};
const std::vector<NamedEffect>& BuiltIn();

/// Registers every built-in effect as a template (again on each call: it is cheap).
void Register();

}  // namespace emberloft::ParticleEffects
