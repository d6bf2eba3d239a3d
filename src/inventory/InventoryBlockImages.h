/*
 * Switches the six tab objects on at start and has the inventory controller draw icons into five
 * of them; news is only switched on. Four icons come from positions in the controller's sorted
 * block list, the fifth from a creature kind.
 */
#pragma once
// Renders the icons of the menu's tab buttons from the sorted entries.
#include "inventory/InventoryController.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class InventoryBlockImages : public Component {
public:
    ObjectRef<InventoryController> inventoryController;
    ObjectRef<SceneObject> basicBlock, specialBlock, flowerBlock, houseBlock, creature, news;

protected:
    void Start() override {
        for (auto* tab : {&basicBlock, &specialBlock, &flowerBlock, &houseBlock, &creature, &news})
            if (SceneObject* o = tab->Get()) o->SetActive(true);
        InventoryController* inv = inventoryController.Get();
        if (!inv) return;
        // Create sorts the entries, so the positions below mean nothing before it.
        if (!inv->created()) inv->Create();
        inv->GetBlockRender(basicBlock.Get(), 1);
        inv->GetBlockRender(specialBlock.Get(), 6);
        inv->GetBlockRender(flowerBlock.Get(), 10);
        inv->GetBlockRender(houseBlock.Get(), 13);
        if (SceneObject* c = creature.Get()) inv->GetCreatureRender(Creature::CreatureType::ZorurEvuvar, c->parent(), c);
    }
};

}  // namespace emberloft
