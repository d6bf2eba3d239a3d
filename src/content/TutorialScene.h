#pragma once
// The tutorial overlay as the game scene holds it: the tutorial's copy of the touch
// controls and of the game canvas, the dark panels, the highlight of each step with
// its hint graphics (a ring and a caption naming the player's own keys), the
// completion banner and the dragon steps' buttons, wired to a Tutorial component.
//
// The block menu copy is a plain panel with one block button until the inventory
// provides a Tutorial::MenuPart for it (attach one to `inventory`).
#include "platform/scene/ObjectRef.h"
#include "platform/store/JsonValue.h"

namespace emberloft {

class Camera;
class Scene;
class SceneObject;
class Tutorial;
class VmInputController;

struct TutorialSceneParts {
    SceneObject* player = nullptr;
    SceneObject* blockHolder = nullptr;
    Camera* mainCamera = nullptr;
    VmInputController* inputController = nullptr;
    /// The normal controls and canvases the tutorial stands in for (may be null).
    SceneObject* playerControls = nullptr;
    SceneObject* screenSpaceCanvas = nullptr;
    SceneObject* worldSpaceCanvas = nullptr;
};

Tutorial* BuildTutorialOverlay(Scene& scene, const TutorialSceneParts& parts);
/// The report's "tutorial": the running state and the two completion flags.
void FillTutorialReport(Scene& scene, JsonValue& report);

}  // namespace emberloft
