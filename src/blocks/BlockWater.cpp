/*
 * Draws water as one lowered top quad, or as nothing beneath a solid block.
 */
#include "blocks/BlockWater.h"

#include "world/Chunk.h"

namespace emberloft {

MeshData& BlockWater::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = false;
    // With no chunk or no block above, the surface counts as open and is drawn.
    Block* above = chunk ? chunk->PeekBlock(x, y + 1, z) : nullptr;
    if (above && above->IsSolid(Direction::down)) return meshData;
    const float h = halfVoxSizeX;
    // With h 0.5 and waterHeightMod -0.2, a cell at y 10 has its surface at 10.3.
    const float top = static_cast<float>(y) + h + waterHeightMod;
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    AddFace(meshData, Direction::up, {fx - h, top, fz + h}, {fx + h, top, fz + h}, {fx + h, top, fz - h},
            {fx - h, top, fz - h});
    return meshData;
}

}  // namespace emberloft
