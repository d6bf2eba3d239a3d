#pragma once
// A creature's happiness meter: a fill bar and a row of faces from saddest to
// happiest. The floating one hangs above the target creature and hides when no
// creature is set for the frame; the chat screen's copy only refreshes.
#include <vector>

#include "game/GameManager.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Image;
class SceneObject;
class VmAIController;

class AIHappiness : public GameManager::HappinessPart {
public:
    ObjectRef<Image> fillBar;
    /// Ordered from saddest to happiest.
    std::vector<ObjectRef<SceneObject>> emojiFaces;
    ObjectRef<SceneObject> playerTran;
    ObjectRef<SceneObject> happinessMeter;
    /// True: the meter floats above the creature (false for the chat screen's copy).
    bool goAboveCharacter = true;
    ObjectRef<VmAIController> aiController;

    /// The face shown at happiness h among faceCount faces: trunc((h + 0.1) x (faceCount - 1)),
    /// kept inside the list.
    static int FaceIndex(float happiness, int faceCount);

    void SetPony(VmAIController* controller) override;
    void SetHappiness(float happiness);
    void OnUpdate(float deltaTime) override;
};

}  // namespace emberloft
