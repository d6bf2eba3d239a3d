#include "blocks/BlockDoor.h"

#include "blocks/BlockTrapdoor.h"
#include "blocks/SpawnedObjects.h"

namespace emberloft {

void BlockDoor::TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) {
    if (!doorObject) {
        // The holder sits at the middle of the cell's top face.
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, SpawnedObjects::SharedTemplate(ModelPath()), "DOOR",
                                  {float(x), float(y) + halfVoxSizeY, float(z)}, Math::Euler(0, float(yRot), 0));
        doorObject.Reset(s.holder);
    }
}

void BlockDoor::OnDestroy() { SpawnedObjects::Remove(doorObject); }

void BlockTrapdoor::TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) {
    if (!doorObject) {
        // Laid on its side (z first), then turned by yRot, at the cell's centre.
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, SpawnedObjects::SharedTemplate("Objects/Trapdoor"), "DOOR",
                                  {float(x), float(y), float(z)}, Math::Euler(0, float(yRot), 90));
        doorObject.Reset(s.holder);
    }
}

void BlockTrapdoor::OnDestroy() { SpawnedObjects::Remove(doorObject); }

}  // namespace emberloft
