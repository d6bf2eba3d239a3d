/*
 * Spawns the flame and its light on demand, and removes them with the block.
 */
#include "blocks/BlockTorch.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

void BlockTorch::TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) {
    // The top face can be shown again on a rebuild; the held reference prevents a second flame.
    if (!torchLight) {
        const Template& flame = SpawnedObjects::SharedTemplate("Objects/Flame");
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, flame, "TORCH LIGHT", {float(x), float(y) + halfVoxSizeY, float(z)});
        SpawnedObjects::AddTorchLight(s.holder);
        torchLight.Reset(s.holder);
    }
}

void BlockTorch::OnDestroy() { SpawnedObjects::Remove(torchLight); }

}  // namespace emberloft
