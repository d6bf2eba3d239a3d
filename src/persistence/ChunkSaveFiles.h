#pragma once
// The world's chunk loader: lays each new chunk's save file (or built-in template)
// over it and writes its changed cells back (Serialization::Load and SaveChunk).
#include "world/ChunkSources.h"

namespace emberloft {

class ChunkSaveFiles : public ChunkLoader {
public:
    bool Load(VmVoxel::Chunk& chunk) override;
    bool SaveChunk(VmVoxel::Chunk& chunk) override;
};

}  // namespace emberloft
