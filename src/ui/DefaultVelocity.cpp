/*
 * Hands the velocity field to the object's Rigidbody once, at Start; without a body nothing
 * happens.
 */
#include "ui/DefaultVelocity.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

void DefaultVelocity::Start() {
    if (auto* body = FindComponent<Rigidbody>()) body->SetVelocity(velocity);
}

}  // namespace emberloft
