#pragma once
// The world's chunk generator: a fresh TerrainGen for every chunk, handed the
// decoration templates of the chunk's world (no templates when it has none).
#include "world/ChunkSources.h"

namespace emberloft {

class TerrainGenSource : public ChunkGenerator {
public:
    void ChunkGen(VmVoxel::Chunk& chunk) override;
    bool MakesUnchangedBlocks() const override { return true; }
};

}  // namespace emberloft
