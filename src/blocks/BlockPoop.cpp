/*
 * Meshes the cube through Block, then places the model; OnDestroy drops it again.
 */
#include "blocks/BlockPoop.h"

#include "blocks/BlockModelHolder.h"
#include "platform/scene/Scene.h"

namespace emberloft {

MeshData& BlockPoop::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    MeshData& out = Block::BlockData(chunk, x, y, z, meshData);
    // A null from Make leaves the reference empty, so the next build tries again.
    if (!poopObject) poopObject = BlockModelHolder::Make(chunk, x, y, z, "Objects/Poop", "POOP", 0);
    return out;
}

void BlockPoop::OnDestroy() {
    if (SceneObject* o = poopObject.Get()) Destroy(o);
    poopObject.Reset();
}

}  // namespace emberloft
