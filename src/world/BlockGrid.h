#pragma once
// A box of cells that cloud meshing reads neighbours from (the voxel cloud implements it).
#include <memory>

namespace emberloft {

class Block;

namespace VmVoxel {
class BlockGrid {
public:
    virtual ~BlockGrid() = default;
    /// The block at grid-local (x, y, z); outside the box the world's block there. May be empty.
    virtual std::shared_ptr<Block> GetBlock(int x, int y, int z) = 0;
};
}  // namespace VmVoxel

}  // namespace emberloft
