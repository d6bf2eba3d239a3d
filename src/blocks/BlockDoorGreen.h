/*
 * Selects the green template through ModelPath(), which BlockDoor reads only while it has no door
 * object.
 */
#pragma once
// The green door.
#include "blocks/BlockDoor.h"

namespace emberloft {

class BlockDoorGreen : public BlockDoor {
public:
    const char* ClassName() const override { return "BlockDoorGreen"; }
    const char* ModelPath() const override { return "Objects/DoorGreen"; }
};

}  // namespace emberloft
