/*
 * Adds the open cube faces on every build, but spawns the lit torch model only while none is held.
 */
#include "blocks/BlockTorchWall.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& BlockTorchWall::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    MeshData& out = AddFaces(chunk, x, y, z, meshData, SpawnedObjects::OpenFaces(chunk, x, y, z));
    if (!wallTorchObject) {
        const Template& t = SpawnedObjects::SharedTemplate("Objects/WallTorch");
        // The turn is read from yRot here, since loading may have replaced the constructor's
        // value.
        const SpawnedObjects::Spawned s = SpawnedObjects::Spawn(chunk, t, "WALL TORCH", {float(x), float(y), float(z)},
                                                                Math::RotationAbout(float(yRot), Vec3::up));
        // The light goes on the instance, while the holder is kept for OnDestroy to remove.
        SpawnedObjects::AddTorchLight(s.instance);
        wallTorchObject.Reset(s.holder);
    }
    return out;
}

void BlockTorchWall::OnDestroy() { SpawnedObjects::Remove(wallTorchObject); }

}  // namespace emberloft
