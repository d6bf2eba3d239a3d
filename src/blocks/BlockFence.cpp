#include "blocks/BlockFence.h"

#include <algorithm>
#include <cmath>

#include "world/SolidSides.h"

namespace emberloft {

namespace {
float Distance(const WorldPos& a, const WorldPos& b) {
    const float dx = float(a.x - b.x), dy = float(a.y - b.y), dz = float(a.z - b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
BlockFence* AsFence(const std::shared_ptr<Block>& b) { return dynamic_cast<BlockFence*>(b.get()); }
}  // namespace

MeshData& BlockFence::BlockData(VmVoxel::Chunk* c, int x, int y, int z, MeshData& meshData) {
    meshData.useRenderDataForCol = true;
    // Up to south: the plain cube's, at once.
    constexpr unsigned kWest = 1u << static_cast<int>(Direction::west);
    MeshData& md = AddCubeFaces(meshData, VmVoxel::SolidSides::kAllFaces & ~kWest, x, y, z);
    return FaceDataWest(c, x, y, z, md);
}

void BlockFence::Register(VmVoxel::Chunk* c, int x, int y, int z) {
    chunk.Reset(c);
    pos = WorldPos(c->worldPos.x + x, c->worldPos.y + y, c->worldPos.z + z);
    auto& list = fenceList();
    // A chunk that was unloaded and comes back registers new fence objects; the old
    // ones at the same cells are dead weight once their chunk is gone (every later
    // search would find this fence at the same place). Links already made to them
    // stay, since the linking fences hold their targets themselves.
    std::erase_if(list, [this](const std::shared_ptr<BlockFence>& f) {
        if (f.get() == this || f->pos != pos || f->chunk) return false;
        f->targetFence.reset();  // out of every search now; this keeps no ring alive
        return true;
    });
    if (auto self = std::dynamic_pointer_cast<BlockFence>(weak_from_this().lock()))
        list.push_back(std::move(self));
    added = true;
}

void BlockFence::FindTarget() {
    BlockFence* best = nullptr;
    float bestDistance = 0;
    for (const std::shared_ptr<BlockFence>& f : fenceList()) {
        if (f.get() == this) continue;
        if (f->pos == pos) continue;
        const float d = Distance(f->pos, pos);
        if (d >= 5.0f) continue;
        if (f->pos.y != pos.y) continue;
        if (best && !(d < bestDistance)) continue;
        if (f->targetFence.get() == this) continue;
        if (const BlockFence* t = AsFence(f->targetFence); t && t->pos == pos) continue;
        best = f.get();
        bestDistance = d;
    }
    if (!best) return;
    targetFence = best->shared_from_this();
    if (VmVoxel::Chunk* c = best->chunk.Get()) c->updateFromUser = true;
}

MeshData& BlockFence::FaceDataWest(VmVoxel::Chunk* c, int x, int y, int z, MeshData& meshData) {
    if (c) {
        if (!added) Register(c, x, y, z);
        if (!targetFence) FindTarget();
    }
    const float fx = float(x), fy = float(y), fz = float(z);
    if (const BlockFence* target = c ? AsFence(targetFence) : nullptr) {
        // One vertical panel, both sides, from the target post's centre line to
        // the point beside this post.
        const float tx = float(target->pos.x - c->worldPos.x), tz = float(target->pos.z - c->worldPos.z);
        const float a = halfVoxSizeY - fencePanelHeight;
        const float ex = fx - 0.5f * halfVoxSizeX, ez = fz - halfVoxSizeX;
        AddFace(meshData, Direction::west, {tx, fy - a, tz}, {tx, fy + a, tz}, {ex, fy + a, ez}, {ex, fy - a, ez});
        AddFace(meshData, Direction::west, {ex, fy - a, ez}, {ex, fy + a, ez}, {tx, fy + a, tz}, {tx, fy - a, tz});
    }
    // The post's own west face shows the post's tile.
    const float h = halfVoxSizeX, v = halfVoxSizeY;
    AddFace(meshData, Direction::up, {fx - h, fy - v, fz + h}, {fx - h, fy + v, fz + h}, {fx - h, fy + v, fz - h},
            {fx - h, fy - v, fz - h});
    return meshData;
}

void BlockFence::OnDestroy() {
    // The list may hold the last reference to this fence.
    const std::shared_ptr<Block> keepAlive = weak_from_this().lock();
    for (const std::shared_ptr<BlockFence>& f : fenceList())
        if (f.get() != this && f->targetFence.get() == this) f->targetFence.reset();
    std::erase_if(fenceList(), [this](const std::shared_ptr<BlockFence>& f) { return f.get() == this; });
    targetFence.reset();  // gone from the world: its own link shows nowhere and must not hold a ring
    Block::OnDestroy();
}

}  // namespace emberloft
