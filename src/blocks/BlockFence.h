#pragma once
// A fence post 0.2 wide with at most one panel to another post (its target).
// Posts, panels and linking come with the shaped-block meshes; until then it
// meshes as a (thin) cube.
#include <memory>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/ObjectRef.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/KeptFields.h"
#include "world/WorldPos.h"

namespace emberloft {

class BlockFence : public Block {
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
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("targetFence", targetFence);
        k.Field("previousFence", previousFence);
        k.Field("pos", pos);
        k.Field("fencePanelHeight", fencePanelHeight);
    }

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::vector<std::shared_ptr<BlockFence>> fenceList;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
