/*
 * Forwards both chunk-loader calls to Serialization and hands its bool result back unchanged.
 */
#include "persistence/ChunkSaveFiles.h"

#include "persistence/Serialization.h"

namespace emberloft {

bool ChunkSaveFiles::Load(VmVoxel::Chunk& chunk) { return Serialization::Load(chunk); }
bool ChunkSaveFiles::SaveChunk(VmVoxel::Chunk& chunk) { return Serialization::SaveChunk(chunk); }

}  // namespace emberloft
