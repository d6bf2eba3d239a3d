#pragma once
// A collider a character body touched while moving.
#include "platform/core/Math.h"

namespace emberloft {

class CharacterBody;
class Collider;
class Rigidbody;
class SceneObject;

struct BodyHit {
    CharacterBody* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point{0};          // contact point in world space
    Vector3 normal{0};         // surface normal at the contact, facing the body
    Vector3 moveDirection{0};  // unit direction of the requested move
    float moveLength = 0;      // how far the body had travelled in this move when it touched

    SceneObject* sceneObject() const;
    Rigidbody* rigidbody() const;
};

}  // namespace emberloft
