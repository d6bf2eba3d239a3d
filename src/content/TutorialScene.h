#pragma once
// The tutorial overlay as the game scene holds it: the tutorial's copy of the touch
// controls and of the game canvas, the dark panels, the highlight of each step with
// its hint graphics (a ring and a caption naming the player's own keys), the
// completion banner and the dragon steps' buttons, wired to a Tutorial component.
//
// The block menu steps run on the tutorial's own copy of the real block menu (an
// InventoryController with isTutorial, built by BuildTutorialMenu): its menu button, its
// first block, its first hot-bar slot and its dragon list are the highlighted controls.
// Without a copy the overlay shows a plain stand-in panel with one block button.
#include <memory>

#include "inventory/InventoryScreen.h"
#include "platform/scene/ObjectRef.h"
#include "platform/store/JsonValue.h"
#include "tutorial/Tutorial.h"

namespace emberloft {

class Camera;
class InventoryController;
class Scene;
class SceneObject;
class Texture;
class VmInputController;

/// The tutorial's view of a block menu, on the menu's root object.
class TutorialMenuLink : public Tutorial::MenuPart {
public:
    ObjectRef<InventoryController> menu;
    /// The menu whose creature pictures the copy shows (the copy draws none of its own).
    ObjectRef<InventoryController> picturesFrom;
    /// The real menu, which stands aside while a tutorial runs: it is only ever closed, so
    /// that it does not come back open behind the hidden canvas when the tutorial ends.
    bool closeOnly = false;
    void ToggleInventory() override;
    void GetBlockRender(SceneObject* button, int index) override;
    /// Puts the button first in the menu's dragon list and draws the kind onto it.
    void GetCreatureRender(SceneObject* button, int creatureType) override;
};

struct TutorialSceneParts {
    SceneObject* player = nullptr;
    SceneObject* blockHolder = nullptr;
    Camera* mainCamera = nullptr;
    VmInputController* inputController = nullptr;
    /// The normal controls and canvases the tutorial stands in for (may be null).
    SceneObject* playerControls = nullptr;
    SceneObject* screenSpaceCanvas = nullptr;
    SceneObject* worldSpaceCanvas = nullptr;
    /// The tutorial's copy of the block menu (BuildTutorialMenu); null: the stand-in panel.
    const InventoryScreen* menuCopy = nullptr;
    /// Places a creature kind at a position for the dragon steps (may be empty).
    std::function<void(int creatureType, const Vector3& position)> placeCreature;
};

/// The tutorial's copy of the real block menu: the same entries (so the same icons), the
/// same creature placing and icons, the real menu's player and close hook; no facades,
/// no popup, no back key. Its roots are "Tutorial Inventory" and "Tutorial Hotbar", drawn
/// over the tutorial's dark panels, and stay hidden until a step shows them. The real
/// menu's creature links must be connected first. The copy is created at once.
InventoryScreen BuildTutorialMenu(Scene& scene, const InventoryScreen& real, std::shared_ptr<Texture> atlas);

Tutorial* BuildTutorialOverlay(Scene& scene, const TutorialSceneParts& parts);
/// The report's "tutorial": the running state and the two completion flags.
void FillTutorialReport(Scene& scene, JsonValue& report);

}  // namespace emberloft
