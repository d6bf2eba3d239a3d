#pragma once
// A fence post 0.2 wide with at most one panel to another post (its target): the
// nearest registered fence within 5 blocks on the same level that does not already
// link back to it, in any horizontal direction. A fence registers in fenceList at
// its first build; the link is kept until the target is destroyed, and is saved.
#include <memory>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/ObjectRef.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/KeptFields.h"
#include "world/WorldPos.h"

namespace emberloft {

// Fences hand out shared references to themselves (their neighbours link to them);
// plain blocks do not need to, so only this kind carries the link. Final: the post's
// faces but the west one are the plain cube's, so a build adds them in one step.
class BlockFence final : public Block, public std::enable_shared_from_this<BlockFence> {
public:
    // Kept. The two references always hold a BlockFence (or nothing).
    std::shared_ptr<Block> targetFence;
    std::shared_ptr<Block> previousFence;  // never set
    WorldPos pos;
    float fencePanelHeight = 0.1f;
    // Transient.
    bool hasFence = false;
    bool added = false;
    std::shared_ptr<Block> targetFence2;
    ObjectRef<VmVoxel::Chunk> chunk;
    /// Every registered fence.
    static std::vector<std::shared_ptr<BlockFence>>& fenceList() { return Kept().fenceList; }

    BlockFence() { halfVoxSizeX = 0.1f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override {
        return direction == Direction::west ? Atlas::FencePanel : Atlas::FencePost;
    }
    const char* ClassName() const override { return "BlockFence"; }
    /// The post's faces and the panel, unculled.
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    /// Registration, the target search, the panel and the post's own west face.
    MeshData& FaceDataWest(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    /// Unlinks every fence that targets this one and leaves fenceList.
    void OnDestroy() override;
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("targetFence", targetFence);
        k.Field("previousFence", previousFence);
        k.Field("pos", pos);
        k.Field("fencePanelHeight", fencePanelHeight);
    }

private:
    void Register(VmVoxel::Chunk* chunk, int x, int y, int z);
    void FindTarget();
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::vector<std::shared_ptr<BlockFence>> fenceList;
        // Links can run in a ring (A to B to C to A): break them so the fences go with the host.
        ~PerHost() {
            for (const auto& f : fenceList) f->targetFence.reset();
        }
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
