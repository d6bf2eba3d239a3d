/*
 * Adds the ladder's open faces to the chunk mesh and spawns its model at the cell, turned by yRot;
 * OnDestroy removes that model.
 */
#include "blocks/BlockLadder.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& BlockLadder::BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    MeshData& out = AddFaces(chunk, x, y, z, meshData, SpawnedObjects::OpenFaces(chunk, x, y, z));
    // A chunk can be meshed again and again; this check keeps a rebuild from spawning a second
    // model.
    if (!ladderObject) {
        const Template& t = SpawnedObjects::SharedTemplate("Objects/Ladder");
        const SpawnedObjects::Spawned s = SpawnedObjects::Spawn(chunk, t, "LADDER", {float(x), float(y), float(z)},
                                                                Math::RotationAbout(float(yRot), Vec3::up));
        ladderObject.Reset(s.holder);
    }
    return out;
}

void BlockLadder::OnDestroy() { SpawnedObjects::Remove(ladderObject); }

}  // namespace emberloft
