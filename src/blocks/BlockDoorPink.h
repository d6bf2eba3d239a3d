/*
 * Swaps in the pink template path; BlockDoor still spawns the model and removes it in OnDestroy.
 */
#pragma once
// The pink door.
#include "blocks/BlockDoor.h"

namespace emberloft {

class BlockDoorPink : public BlockDoor {
public:
    const char* ClassName() const override { return "BlockDoorPink"; }
    const char* ModelPath() const override { return "Objects/DoorPink"; }
};

}  // namespace emberloft
