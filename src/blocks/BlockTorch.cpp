#include "blocks/BlockTorch.h"

#include "blocks/SpawnedObjects.h"

namespace emberloft {

MeshData& BlockTorch::FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    if (!torchLight) {
        const Template& flame = SpawnedObjects::SharedTemplate("Objects/Flame");
        const SpawnedObjects::Spawned s =
            SpawnedObjects::Spawn(chunk, flame, "TORCH LIGHT", {float(x), float(y) + halfVoxSizeY, float(z)});
        SpawnedObjects::AddTorchLight(s.holder);
        torchLight.Reset(s.holder);
    }
    return Block::FaceDataUp(chunk, x, y, z, meshData);
}

void BlockTorch::OnDestroy() { SpawnedObjects::Remove(torchLight); }

}  // namespace emberloft
