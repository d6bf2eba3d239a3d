/*
 * Hooks the top-face build to place the model once, then lets Block add the face; OnDestroy
 * destroys the model and clears the reference.
 */
#include "blocks/BlockRainbow.h"

#include "blocks/BlockModelHolder.h"
#include "platform/scene/Scene.h"

namespace emberloft {

MeshData& BlockRainbow::FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    if (!rainbowObject) rainbowObject = BlockModelHolder::Make(chunk, x, y, z, "Objects/Rainbow", "RAINBOW", yRot);
    return Block::FaceDataUp(chunk, x, y, z, meshData);
}

void BlockRainbow::OnDestroy() {
    if (SceneObject* o = rainbowObject.Get()) Destroy(o);
    rainbowObject.Reset();
}

}  // namespace emberloft
