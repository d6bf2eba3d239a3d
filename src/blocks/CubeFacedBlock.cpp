/*
 * Builds a cube's open faces in one step while still giving subclasses their TopFaceShown call
 * before a top face is added.
 */
#include "blocks/CubeFacedBlock.h"

namespace emberloft {

MeshData& CubeFacedBlock::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    return AddFaces(chunk, x, y, z, meshData, CulledFaces(chunk, x, y, z));
}

MeshData& CubeFacedBlock::FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    TopFaceShown(chunk, x, y, z);
    return Block::FaceDataUp(chunk, x, y, z, meshData);
}

MeshData& CubeFacedBlock::AddFaces(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData, unsigned open) {
    // The top has its own bit in the mask, so a covered top skips the hook.
    if (open & (1u << static_cast<int>(Direction::up))) TopFaceShown(chunk, x, y, z);
    return AddCubeFaces(meshData, open, x, y, z);
}

}  // namespace emberloft
