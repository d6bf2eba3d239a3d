#pragma once
// The base of the creature controllers (the walking and the flying kind). Every
// operation is empty here; the kinds override what they do.
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Creature;
class GameManager;
class SceneObject;

class VmAIController : public Component {
public:
    /// The stored record of this creature.
    std::shared_ptr<Creature> creature;
    /// Set when spawned.
    ObjectRef<GameManager> gameManager;
    /// Renders this creature for the chat screen.
    ObjectRef<SceneObject> RenderTextureCamera;
    /// The creature stands still while true.
    bool Chatting = false;
    /// Set per template: the creature flies when ridden.
    bool Flying = false;

    /// Hangs the creature below the player's camera.
    virtual void MountUp(SceneObject* playerTran) {}
    virtual void Dismount() {}
    virtual void OnFixedUpdate(float deltaTime) {}
    virtual void OnUpdate(float deltaTime) {}
};

}  // namespace emberloft
