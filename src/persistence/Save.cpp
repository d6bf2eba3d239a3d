#include "persistence/Save.h"

#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"

namespace emberloft {

Save::Save(VmVoxel::Chunk& chunk) {
    using VmVoxel::Chunk;
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int y = 0; y < Chunk::chunkSizeY; ++y)
            for (int z = 0; z < Chunk::chunkSizeZ; ++z) {
                const auto& b = chunk.blocks[x][y][z];
                if (!b || !b->changed) continue;
                // A fire is never saved: the cell is stored as the air it will leave behind.
                blocks.TryAdd(WorldPos{x, y, z}, b->isFire ? std::make_shared<BlockAir>() : b.shared());
            }
}

}  // namespace emberloft
