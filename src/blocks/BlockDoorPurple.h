/*
 * Overrides the model path alone, so the inherited Keep still stores yRot for this door.
 */
#pragma once
// The purple door.
#include "blocks/BlockDoor.h"

namespace emberloft {

class BlockDoorPurple : public BlockDoor {
public:
    const char* ClassName() const override { return "BlockDoorPurple"; }
    const char* ModelPath() const override { return "Objects/DoorPurple"; }
};

}  // namespace emberloft
