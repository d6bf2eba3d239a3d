#pragma once
// Where a new chunk's cells come from: the terrain generator fills it, the loader
// lays the chunk's save file (or built-in template) over it and writes it back.
// World calls both from CreateChunk / DestroyChunk / SaveAll; the scene sets them
// (and the cloud generator World::CreateCloud uses).

namespace emberloft {
namespace VmVoxel { class Chunk; class Cloud; }
class ChunkGenerator {
public:
    virtual ~ChunkGenerator() = default;
    virtual void ChunkGen(VmVoxel::Chunk& chunk) = 0;
    /// Whether every block ChunkGen leaves in the chunk is already marked unchanged, so
    /// World need not visit the cells to mark them.
    virtual bool MakesUnchangedBlocks() const { return false; }
};
class ChunkLoader { public: virtual ~ChunkLoader() = default; virtual bool Load(VmVoxel::Chunk& chunk) = 0; virtual bool SaveChunk(VmVoxel::Chunk& chunk) = 0; };
/// Fills a new voxel cloud (World::CreateCloud).
class CloudGenerator { public: virtual ~CloudGenerator() = default; virtual void ChunkGen(VmVoxel::Cloud& cloud) = 0; };
}  // namespace emberloft
