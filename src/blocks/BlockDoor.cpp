#include "blocks/BlockDoor.h"

#include "blocks/BlockTrapdoor.h"
#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& BlockDoor::FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    if (!doorObject) {
        // The holder sits at the middle of the cell's top face.
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, SpawnedObjects::SharedTemplate(ModelPath()), "DOOR",
                                  {float(x), float(y) + halfVoxSizeY, float(z)}, Math::Euler(0, float(yRot), 0));
        doorObject.Reset(s.holder);
    }
    return Block::FaceDataUp(chunk, x, y, z, meshData);
}

void BlockDoor::OnDestroy() { SpawnedObjects::Remove(doorObject); }

MeshData& BlockTrapdoor::FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    if (!doorObject) {
        // Laid on its side (z first), then turned by yRot, at the cell's centre.
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, SpawnedObjects::SharedTemplate("Objects/Trapdoor"), "DOOR",
                                  {float(x), float(y), float(z)}, Math::Euler(0, float(yRot), 90));
        doorObject.Reset(s.holder);
    }
    return Block::FaceDataUp(chunk, x, y, z, meshData);
}

void BlockTrapdoor::OnDestroy() { SpawnedObjects::Remove(doorObject); }

}  // namespace emberloft
