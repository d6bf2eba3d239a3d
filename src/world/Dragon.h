#pragma once
// A creature record whose controller flies; adds only the heart effect it shows.
#include "platform/scene/ObjectRef.h"
#include "world/Creature.h"

namespace emberloft {

class SceneObject;

class Dragon : public Creature {
public:
    /// The heart particle effect shown when the creature is loved (scene object, not stored).
    ObjectRef<SceneObject> heartParticles;
    const char* ClassName() const override { return "Dragon"; }
};

}  // namespace emberloft
