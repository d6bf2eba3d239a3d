/*
 * Points BlockDoor at the yellow template; collision, transparency and the placement yaw stay
 * those of the base.
 */
#pragma once
// The yellow door.
#include "blocks/BlockDoor.h"

namespace emberloft {

class BlockDoorYellow : public BlockDoor {
public:
    const char* ClassName() const override { return "BlockDoorYellow"; }
    const char* ModelPath() const override { return "Objects/DoorYellow"; }
};

}  // namespace emberloft
