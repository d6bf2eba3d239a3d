/*
 * Draws its faces from the obsidian strip of the atlas; solidity, collision and flammability stay
 * Block's.
 */
#pragma once
// Obsidian.
#include "world/Block.h"

namespace emberloft {

class BlockObsidian : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Obsidian, direction); }
    const char* ClassName() const override { return "BlockObsidian"; }
};

}  // namespace emberloft
