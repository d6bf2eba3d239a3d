#pragma once
// A burning block: wraps the very block that stood in the cell and answers
// every query but flammability through it, so it draws exactly as before, with
// the flame model added. Every fire tries to spread once a second and burns
// away after three; GameManager drives them all once per frame (OnUpdate).
//
// Index: constants and fields; the list; the frame; queries; lifetime.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/WorldPos.h"

namespace emberloft {

// Fires hand out shared references to themselves (the fire list, a burn-out keeping
// itself alive); plain blocks do not need to, so only this kind carries the link.
class BlockFire : public Block, public std::enable_shared_from_this<BlockFire> {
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
    /// Live fires in order of construction. A fire made with make_shared joins it on
    /// the next read of the list (a constructor cannot hand out an owner of itself);
    /// the list keeps it alive until its OnDestroy (or its chunk's unloading) takes it out.
    static std::vector<std::shared_ptr<BlockFire>>& FireList();

    explicit BlockFire(std::shared_ptr<Block> cloneBlock);
    ~BlockFire() override;

    /// Advances every fire once, walking the list by position: a fire that burns out
    /// leaves its place to the next one, fires that join during the pass are advanced too.
    static void OnUpdate(float deltaTime);
    /// Advances this fire; true when it has just burnt out.
    bool Update(float deltaTime);
    /// Makes the flame model under the chunk's object and learns the fire's cell (once).
    void MakeFire(VmVoxel::Chunk* c, int x, int y, int z);
    /// Sets the flammable block at a world cell alight through the block-write path;
    /// false when there is nothing there that burns. Shared by the player's fire input
    /// and anything else that breathes fire.
    static bool SetAlight(const WorldPos& pos, VmVoxel::Chunk* c);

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
    /// Its chunk is going away: it can neither spread nor burn out any more, so it
    /// leaves the list (the flame goes with the chunk's object; the save stores air).
    void OnChunkUnloaded() override;

    const char* ClassName() const override { return "BlockFire"; }
    void Keep(KeptFields& k) override;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::vector<std::shared_ptr<BlockFire>> fireList;
        // Constructed, not yet in fireList (see FireList).
        std::vector<BlockFire*> joining;
        ~PerHost();
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
    void LeaveList();
    bool joining_ = false;
};

}  // namespace emberloft
