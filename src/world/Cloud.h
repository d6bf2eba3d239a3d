#pragma once
// A voxel cloud: a small block grid of 8 x 55 x 8 cells with a render mesh of its
// own and no collider, filled by the cloud generator and meshed with the cloud
// culling (faces toward blocks of loaded chunks are dropped like a chunk's).
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "world/BlockGrid.h"
#include "world/WorldPos.h"

namespace emberloft {

class Block;
class MeshData;
class MeshRenderer;
class World;

namespace VmVoxel {

class Cloud : public Component, public BlockGrid {
public:
    static constexpr int CloudSizeX = 8;
    static constexpr int CloudSizeY = 55;
    static constexpr int CloudSizeZ = 8;

    std::shared_ptr<Block> blocks[CloudSizeX][CloudSizeY][CloudSizeZ];
    /// Found on the cloud's own object on first use.
    ObjectRef<MeshRenderer> filter;
    ObjectRef<World> world;
    /// World coordinates of cell (0, 0, 0).
    WorldPos worldPos;
    /// Clear when a rebuild is due.
    bool rendered = true;

    static bool InRangeX(int i) { return i >= 0 && i < CloudSizeX; }
    static bool InRangeY(int i) { return i >= 0 && i < CloudSizeY; }
    static bool InRangeZ(int i) { return i >= 0 && i < CloudSizeZ; }

    /// Inside the box the cell; outside the world's block there (air where nothing is loaded).
    std::shared_ptr<Block> GetBlock(int x, int y, int z) override;
    /// Outside forwards to the world; inside stores (unless onlyIfEmpty and occupied) and asks for a rebuild.
    void SetBlock(int x, int y, int z, std::shared_ptr<Block> block, bool onlyIfEmpty = false);
    void UpdateChunk();
    void RenderMesh(MeshData& meshData);

protected:
    void Update() override;
};

}  // namespace VmVoxel
}  // namespace emberloft
