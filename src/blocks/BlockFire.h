#pragma once
// A burning block: wraps the very block that stood in the cell and answers
// every query but flammability through it, so it draws exactly as before.
// Spreading, burning out and the flame model come with the active blocks.
#include <memory>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/WorldPos.h"

namespace emberloft {

class BlockFire : public Block {
public:
    static constexpr float timeTillDestroyed = 3.0f;
    static constexpr float timeTillIgnite = 1.0f;

    std::shared_ptr<Block> overrideBlock;  // the wrapped block
    int yRot = 0;
    // Transient.
    ObjectRef<SceneObject> fireObject;
    WorldPos worldPos;
    ObjectRef<VmVoxel::Chunk> chunk;
    float destroyCount = 0;
    float igniteCount = 0;
    /// Live fires in order of construction.
    static std::vector<std::shared_ptr<BlockFire>>& FireList() { return Kept().fireList; }

    explicit BlockFire(std::shared_ptr<Block> cloneBlock);

    bool IsWater() override { return overrideBlock ? overrideBlock->IsWater() : Block::IsWater(); }
    bool IsTransparent() override { return overrideBlock ? overrideBlock->IsTransparent() : Block::IsTransparent(); }
    bool ShouldCollide() override { return overrideBlock ? overrideBlock->ShouldCollide() : Block::ShouldCollide(); }
    bool IsGrass() override { return overrideBlock ? overrideBlock->IsGrass() : Block::IsGrass(); }
    /// A fire never catches fire again.
    bool IsFlammable() override { return false; }
    MeshData& FaceDataUp(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& FaceDataDown(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& FaceDataNorth(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& FaceDataEast(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& FaceDataSouth(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& FaceDataWest(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& BlockData(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) override;
    MeshData& CloudData(VmVoxel::BlockGrid& cloud, int x, int y, int z, MeshData& m) override;
    std::array<Vector2, 4> FaceUVs(Direction d) override;
    bool IsSolid(Direction d) override { return overrideBlock ? overrideBlock->IsSolid(d) : Block::IsSolid(d); }
    Tile TexturePosition(Direction d) override {
        return overrideBlock ? overrideBlock->TexturePosition(d) : Block::TexturePosition(d);
    }
    /// Leaves the fire list, drops the flame and destroys the wrapped block with it.
    void OnDestroy() override;

    const char* ClassName() const override { return "BlockFire"; }
    void Keep(KeptFields& k) override;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::vector<std::shared_ptr<BlockFire>> fireList;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
