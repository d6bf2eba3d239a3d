#include "blocks/BlockFire.h"

#include <algorithm>

#include "blocks/PlacementYaw.h"
#include "platform/scene/Scene.h"
#include "world/KeptFields.h"

namespace emberloft {

BlockFire::BlockFire(std::shared_ptr<Block> cloneBlock) : overrideBlock(std::move(cloneBlock)) {
    isFire = true;
    halfVoxSizeX = 0.51f;
    yRot = PlacementYaw::FromPlayer(-90);
}

MeshData& BlockFire::FaceDataUp(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataUp(c, x, y, z, m) : Block::FaceDataUp(c, x, y, z, m);
}
MeshData& BlockFire::FaceDataDown(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataDown(c, x, y, z, m) : Block::FaceDataDown(c, x, y, z, m);
}
MeshData& BlockFire::FaceDataNorth(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataNorth(c, x, y, z, m) : Block::FaceDataNorth(c, x, y, z, m);
}
MeshData& BlockFire::FaceDataEast(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataEast(c, x, y, z, m) : Block::FaceDataEast(c, x, y, z, m);
}
MeshData& BlockFire::FaceDataSouth(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataSouth(c, x, y, z, m) : Block::FaceDataSouth(c, x, y, z, m);
}
MeshData& BlockFire::FaceDataWest(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->FaceDataWest(c, x, y, z, m) : Block::FaceDataWest(c, x, y, z, m);
}
MeshData& BlockFire::BlockData(VmVoxel::Chunk* c, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->BlockData(c, x, y, z, m) : Block::BlockData(c, x, y, z, m);
}
MeshData& BlockFire::CloudData(VmVoxel::BlockGrid& cloud, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->CloudData(cloud, x, y, z, m) : Block::CloudData(cloud, x, y, z, m);
}
std::array<Vector2, 4> BlockFire::FaceUVs(Direction d) {
    return overrideBlock ? overrideBlock->FaceUVs(d) : Block::FaceUVs(d);
}

void BlockFire::OnDestroy() {
    // The list may hold the last reference to this fire.
    const std::shared_ptr<Block> keepAlive = weak_from_this().lock();
    std::erase_if(FireList(), [this](const std::shared_ptr<BlockFire>& f) { return f.get() == this; });
    if (SceneObject* o = fireObject.Get()) Destroy(o);
    fireObject.Reset();
    if (overrideBlock) overrideBlock->OnDestroy();
    overrideBlock.reset();
    Block::OnDestroy();
}

void BlockFire::Keep(KeptFields& k) {
    Block::Keep(k);
    k.Field("overrideBlock", overrideBlock);
    k.Field("yRot", yRot);
}

}  // namespace emberloft
