/*
 * Scales each frame's turn by its duration: a 0.02 s frame adds 0.2 degrees.
 */
#include "ui/Rotate.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

void Rotate::Start() { rotationSpeed.z = 10; }

void Rotate::Update() { sceneObject()->Rotate({0, 0, Time::deltaTime() * rotationSpeed.z}); }

}  // namespace emberloft
