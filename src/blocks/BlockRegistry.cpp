// The class-name registry of every stored block kind: a world file names each
// block by its class, so these names are part of the file format.
#include "blocks/BlockRegistry.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "blocks/BlockAutumLeaves.h"
#include "blocks/BlockBark.h"
#include "blocks/BlockBase.h"
#include "blocks/BlockBluebell.h"
#include "blocks/BlockBrick.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockCrate.h"
#include "blocks/BlockCrosshatch.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockDoorGreen.h"
#include "blocks/BlockDoorPink.h"
#include "blocks/BlockDoorPurple.h"
#include "blocks/BlockDoorYellow.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGem.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockGravel.h"
#include "blocks/BlockGravelGrass.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockLava.h"
#include "blocks/BlockLavaSmoke.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockMetal.h"
#include "blocks/BlockMulticolour.h"
#include "blocks/BlockObsidian.h"
#include "blocks/BlockPoop.h"
#include "blocks/BlockRainbow.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockRoof.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSandBrick.h"
#include "blocks/BlockSandCobble.h"
#include "blocks/BlockScale.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockSnow.h"
#include "blocks/BlockSnowGrass.h"
#include "blocks/BlockSparkle.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockStoneBrick.h"
#include "blocks/BlockStoneCobble.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWater.h"
#include "blocks/BlockWheat.h"
#include "blocks/BlockWood.h"
#include "blocks/BlockWool.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/BlockNull.h"

namespace emberloft {

namespace {
using Factory = std::shared_ptr<Block> (*)();

template <class T>
std::shared_ptr<Block> New() {
    return std::make_shared<T>();
}

const std::unordered_map<std::string_view, Factory>& Registry() {
    // A fire is never stored (a burning cell is saved as air), so it has no entry.
    static const std::unordered_map<std::string_view, Factory> registry = [] {
        std::unordered_map<std::string_view, Factory> r;
        auto add = [&r](Factory f) { r.emplace(f()->ClassName(), f); };
        add(&New<Block>);
        add(&New<BlockAir>);
        add(&New<BlockNull>);
        add(&New<BlockGlass>);
        add(&New<BlockGrass>);
        add(&New<BlockLeaves>);
        add(&New<BlockWood>);
        add(&New<BlockSand>);
        add(&New<BlockSnow>);
        add(&New<BlockGravel>);
        add(&New<BlockRoof>);
        add(&New<BlockBark>);
        add(&New<BlockSandBrick>);
        add(&New<BlockSandCobble>);
        add(&New<BlockRockyEarth>);
        add(&New<BlockGravelGrass>);
        add(&New<BlockSnowGrass>);
        add(&New<BlockAutumLeaves>);
        add(&New<BlockStoneCobble>);
        add(&New<BlockStoneBrick>);
        add(&New<BlockCrate>);
        add(&New<BlockLava>);
        add(&New<BlockLavaSmoke>);
        add(&New<BlockObsidian>);
        add(&New<BlockBase>);
        add(&New<BlockBrick>);
        add(&New<BlockMetal>);
        add(&New<BlockSparkle>);
        add(&New<BlockScale>);
        add(&New<BlockGem>);
        add(&New<BlockWool>);
        add(&New<BlockCrosshatch>);
        add(&New<BlockMulticolour>);
        add(&New<BlockStairs>);
        add(&New<BlockHalfRoof>);
        add(&New<BlockFence>);
        add(&New<BlockTorch>);
        add(&New<BlockTorchWall>);
        add(&New<BlockLadder>);
        add(&New<BlockDoor>);
        add(&New<BlockDoorBlue>);
        add(&New<BlockDoorGreen>);
        add(&New<BlockDoorPink>);
        add(&New<BlockDoorPurple>);
        add(&New<BlockDoorYellow>);
        add(&New<BlockTrapdoor>);
        add(&New<BlockFlower>);
        add(&New<BlockFairyFlower>);
        add(&New<BlockCrabGrass>);
        add(&New<BlockDaffodil>);
        add(&New<BlockWheat>);
        add(&New<BlockDaisy>);
        add(&New<BlockBluebell>);
        add(&New<BlockCorn>);
        add(&New<BlockRose>);
        add(&New<BlockSeaweed>);
        add(&New<BlockSeaweedFish>);
        add(&New<BlockSeaweedSeahorse>);
        add(&New<BlockWater>);
        add(&New<BlockPoop>);
        add(&New<BlockRainbow>);
        return r;
    }();
    return registry;
}
}  // namespace

std::shared_ptr<Block> CreateBlockByClassName(std::string_view className) {
    const auto& r = Registry();
    auto it = r.find(className);
    return it == r.end() ? nullptr : it->second();
}

}  // namespace emberloft
