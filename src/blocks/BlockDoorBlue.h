/*
 * Changes only the template path that BlockDoor::TopFaceShown spawns from; yaw, saving and removal
 * are inherited.
 */
#pragma once
// The blue door.
#include "blocks/BlockDoor.h"

namespace emberloft {

class BlockDoorBlue : public BlockDoor {
public:
    const char* ClassName() const override { return "BlockDoorBlue"; }
    const char* ModelPath() const override { return "Objects/DoorBlue"; }
};

}  // namespace emberloft
