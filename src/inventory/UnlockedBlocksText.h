/*
 * Writes an unlocked count over a total into the Text on the same object. Both components re-read
 * the stored count on each update, while the total stays fixed: the first works it out in Start,
 * the second has it set from outside. An object without a Text is left alone.
 */
#pragma once
// "Unlocked: n/size" labels under the menu's tabs, refreshed every frame: a block
// category's unlocked count, or (for None) the creatures unlocked.
#include <string>

#include "blocks/BlockObj.h"
#include "inventory/InventoryController.h"
#include "persistence/Serialization.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Text.h"

namespace emberloft {

class UnlockedBlocksText : public Component {
public:
    BlockObj::BlockCategory category = BlockObj::BlockCategory::None;
    int categorySize = 0;
    ObjectRef<InventoryController> inventoryController;

protected:
    void Start() override {
        // Settled once here, so category and inventoryController must be set before Start; without
        // a controller a block category keeps a total of 0.
        if (category == BlockObj::BlockCategory::None) categorySize = 31;
        else if (InventoryController* inv = inventoryController.Get()) categorySize = inv->NumberBlocksInCategory(category);
        Refresh();
    }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        Text* t = sceneObject()->FindComponent<Text>();
        if (!t) return;
        const int n = category == BlockObj::BlockCategory::None ? Serialization::GetNumberCreaturesUnlocked()
                                                                : Serialization::GetBlocksInCategoryUnlocked(category);
        t->text = "Unlocked: " + std::to_string(n) + "/" + std::to_string(categorySize);
    }
};

// With totalCreatures at 12 and five creatures stored as unlocked, the label reads "Unlocked:
// 5/12".
class UnlockedDragonsText : public Component {
public:
    int totalCreatures = 0;

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        if (Text* t = sceneObject()->FindComponent<Text>())
            t->text = "Unlocked: " + std::to_string(Serialization::GetNumberCreaturesUnlocked()) + "/" +
                      std::to_string(totalCreatures);
    }
};

}  // namespace emberloft
