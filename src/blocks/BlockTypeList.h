#pragma once
// The one list of placeable block kinds. Each row: X(Name, value, BuiltClass[, strip]);
// strip, for the kinds that take one, is the atlas strip the built block shows. It
// generates BlockObj::BlockType, the kind names and what BlockObj::BuildBlock returns.
// Values and names are stored (world files, unlock preference keys), so a row is never
// renumbered or renamed: a new kind goes at the end with the next value (BlockObj.cpp
// checks at compile time that row k has value k). Stored classes: BlockKinds.h.
#include "world/AtlasLayout.h"

// clang-format off
#define EMBERLOFT_BLOCK_TYPES(X) \
    X(Air, 0, BlockAir) \
    X(Leaves, 1, BlockLeaves) \
    X(Bark, 2, BlockBark) \
    X(GrassPlant, 3, BlockCrabGrass) \
    X(FlowerPlant, 4, BlockFlower) \
    X(GrassBlock, 5, BlockGrass) \
    X(Sand, 6, BlockSand) \
    X(Torch, 7, BlockTorch) \
    X(Fence, 8, BlockFence) \
    X(Stone, 9, BlockSnow) /* there is no plain stone kind */ \
    X(Glass, 10, BlockGlass) \
    X(Door, 11, BlockDoor) \
    X(Trapdoor, 12, BlockTrapdoor) \
    X(Fairy, 13, BlockFairyFlower) \
    X(Rainbow, 14, BlockRainbow) \
    X(Stairs, 15, BlockStairs) \
    X(Ladder, 16, BlockLadder) \
    X(Poop, 17, BlockPoop) \
    X(HalfRoof, 18, BlockHalfRoof) \
    X(Roof, 19, BlockRoof) \
    X(AutumLeaves, 20, BlockAutumLeaves) \
    X(SandBrick, 21, BlockSandBrick) \
    X(SandCobble, 22, BlockSandCobble) \
    X(Wood, 23, BlockWood) \
    X(StoneCobble, 24, BlockStoneCobble) \
    X(StoneBrick, 25, BlockStoneBrick) \
    X(Crate, 26, BlockCrate) \
    X(DoorBlue, 27, BlockDoorBlue) \
    X(DoorGreen, 28, BlockDoorGreen) \
    X(DoorYellow, 29, BlockDoorYellow) \
    X(DoorPink, 30, BlockDoorPink) \
    X(DoorPurple, 31, BlockDoorPurple) \
    X(MetalSilver, 32, BlockMetal, Atlas::Metal(Atlas::Hue::Silver)) \
    X(BrickSilver, 33, BlockBrick, Atlas::Brick(Atlas::Hue::Silver)) \
    X(BaseSilver, 34, BlockBase, Atlas::Base(Atlas::Hue::Silver)) \
    X(MetalPink, 35, BlockMetal, Atlas::Metal(Atlas::Hue::Pink)) \
    X(BrickPink, 36, BlockBrick, Atlas::Brick(Atlas::Hue::Pink)) \
    X(BasePink, 37, BlockBase, Atlas::Base(Atlas::Hue::Pink)) \
    X(MetalRed, 38, BlockMetal, Atlas::Metal(Atlas::Hue::Red)) \
    X(BrickRed, 39, BlockBrick, Atlas::Brick(Atlas::Hue::Red)) \
    X(BaseRed, 40, BlockBase, Atlas::Base(Atlas::Hue::Red)) \
    X(Daffodil, 41, BlockDaffodil) \
    X(Wheat, 42, BlockWheat) \
    X(Daisy, 43, BlockDaisy) \
    X(Bluebell, 44, BlockBluebell) \
    X(Corn, 45, BlockCorn) \
    X(Rose, 46, BlockRose) \
    X(MetalOrange, 47, BlockMetal, Atlas::Metal(Atlas::Hue::Orange)) \
    X(BrickOrange, 48, BlockBrick, Atlas::Brick(Atlas::Hue::Orange)) \
    X(BaseOrange, 49, BlockBase, Atlas::Base(Atlas::Hue::Orange)) \
    X(MetalYellow, 50, BlockMetal, Atlas::Metal(Atlas::Hue::Yellow)) \
    X(BrickYellow, 51, BlockBrick, Atlas::Brick(Atlas::Hue::Yellow)) \
    X(BaseYellow, 52, BlockBase, Atlas::Base(Atlas::Hue::Yellow)) \
    X(MetalGreen, 53, BlockMetal, Atlas::Metal(Atlas::Hue::Green)) \
    X(BrickGreen, 54, BlockBrick, Atlas::Brick(Atlas::Hue::Green)) \
    X(BaseGreen, 55, BlockBase, Atlas::Base(Atlas::Hue::Green)) \
    X(MetalBlue, 56, BlockMetal, Atlas::Metal(Atlas::Hue::Blue)) \
    X(BrickBlue, 57, BlockBrick, Atlas::Brick(Atlas::Hue::Blue)) \
    X(BaseBlue, 58, BlockBase, Atlas::Base(Atlas::Hue::Blue)) \
    X(MetalIndigo, 59, BlockMetal, Atlas::Metal(Atlas::Hue::Indigo)) \
    X(BrickIndigo, 60, BlockBrick, Atlas::Brick(Atlas::Hue::Indigo)) \
    X(BaseIndigo, 61, BlockBase, Atlas::Base(Atlas::Hue::Indigo)) \
    X(MetalPurple, 62, BlockMetal, Atlas::Metal(Atlas::Hue::Purple)) \
    X(BrickPurple, 63, BlockBrick, Atlas::Brick(Atlas::Hue::Purple)) \
    X(BasePurple, 64, BlockBase, Atlas::Base(Atlas::Hue::Purple)) \
    X(MetalPeach, 65, BlockMetal, Atlas::Metal(Atlas::Hue::Peach)) \
    X(BrickPeach, 66, BlockBrick, Atlas::Brick(Atlas::Hue::Peach)) \
    X(BasePeach, 67, BlockBase, Atlas::Base(Atlas::Hue::Peach)) \
    X(MetalBrown, 68, BlockMetal, Atlas::Metal(Atlas::Hue::Brown)) \
    X(BrickBrown, 69, BlockBrick, Atlas::Brick(Atlas::Hue::Brown)) \
    X(BaseBrown, 70, BlockBase, Atlas::Base(Atlas::Hue::Brown)) \
    X(MulticolourHor, 71, BlockBrick, Atlas::MulticolourBricks) \
    X(MulticolourVer, 72, BlockBase, Atlas::MulticolourStripes) \
    X(WoolBlack, 73, BlockBase, Atlas::Wool(Atlas::Hue::Black)) \
    X(WoolRed, 74, BlockBase, Atlas::Wool(Atlas::Hue::Red)) \
    X(WoolOrange, 75, BlockBase, Atlas::Wool(Atlas::Hue::Orange)) \
    X(WoolYellow, 76, BlockBase, Atlas::Wool(Atlas::Hue::Yellow)) \
    X(WoolBlue, 77, BlockBase, Atlas::Wool(Atlas::Hue::Blue)) \
    X(CrosshatchWhite, 78, BlockBase, Atlas::Crosshatch(Atlas::Hue::White)) \
    X(CrosshatchGreen, 79, BlockBase, Atlas::Crosshatch(Atlas::Hue::Green)) \
    X(CrosshatchBlue, 80, BlockBase, Atlas::Crosshatch(Atlas::Hue::Blue)) \
    X(CrosshatchOrange, 81, BlockBase, Atlas::Crosshatch(Atlas::Hue::Orange)) \
    X(CrosshatchBrown, 82, BlockBase, Atlas::Crosshatch(Atlas::Hue::Brown)) \
    X(CrosshatchPurple, 83, BlockBase, Atlas::Crosshatch(Atlas::Hue::Purple)) \
    X(CrosshatchPink, 84, BlockBase, Atlas::Crosshatch(Atlas::Hue::Pink)) \
    X(CrosshatchJade, 85, BlockBase, Atlas::Crosshatch(Atlas::Hue::Jade)) \
    X(CrosshatchRed, 86, BlockBase, Atlas::Crosshatch(Atlas::Hue::Red)) \
    X(CrosshatchBurgundy, 87, BlockBase, Atlas::Crosshatch(Atlas::Hue::Burgundy)) \
    X(SparkleRed, 88, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Red)) \
    X(SparkleOrange, 89, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Orange)) \
    X(SparkleYellow, 90, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Yellow)) \
    X(SparkleGreen, 91, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Green)) \
    X(SparkleBlue, 92, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Blue)) \
    X(SparkleIndigo, 93, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Indigo)) \
    X(SparklePurple, 94, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Purple)) \
    X(SparklePink, 95, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Pink)) \
    X(SparkleBlack, 96, BlockSparkle, Atlas::Sparkle(Atlas::Hue::Black)) \
    X(Seaweed, 97, BlockSeaweed) \
    X(SeaweedSeahorse, 98, BlockSeaweedSeahorse) \
    X(SeaweedFish, 99, BlockSeaweedFish) \
    X(Water, 100, BlockWater) \
    X(WallTorch, 101, BlockTorchWall) \
    X(GemGreen, 102, BlockGem, Atlas::Gem(Atlas::Hue::Green)) \
    X(GemPurple, 103, BlockGem, Atlas::Gem(Atlas::Hue::Purple)) \
    X(GemWhite, 104, BlockGem, Atlas::Gem(Atlas::Hue::White)) \
    X(GemRed, 105, BlockGem, Atlas::Gem(Atlas::Hue::Red)) \
    X(GemBlue, 106, BlockGem, Atlas::Gem(Atlas::Hue::Blue)) \
    X(GemOrange, 107, BlockGem, Atlas::Gem(Atlas::Hue::Orange)) \
    X(Lava, 108, BlockLava) \
    X(Obsidian, 109, BlockObsidian) \
    X(ScaleBlack, 110, BlockScale, Atlas::Scale(Atlas::Hue::Black)) \
    X(ScaleRed, 111, BlockScale, Atlas::Scale(Atlas::Hue::Red)) \
    X(ScaleBlue, 112, BlockScale, Atlas::Scale(Atlas::Hue::Blue)) \
    X(ScaleOrange, 113, BlockScale, Atlas::Scale(Atlas::Hue::Orange)) \
    X(ScaleGreen, 114, BlockScale, Atlas::Scale(Atlas::Hue::Green)) \
    X(Gravel, 115, BlockGravel) \
    X(GravelGrass, 116, BlockGravelGrass) \
    X(Teleport, 117, BlockAir) \
    X(None, 118, BlockAir)
// clang-format on
