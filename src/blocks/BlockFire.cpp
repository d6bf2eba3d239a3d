#include "blocks/BlockFire.h"

#include <algorithm>

#include "blocks/BlockModelHolder.h"
#include "blocks/BlockWater.h"
#include "blocks/PlacementYaw.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "world/BlockAir.h"
#include "world/KeptFields.h"
#include "world/Terrain.h"
#include "world/WaterLevel.h"
#include "world/World.h"

namespace emberloft {

BlockFire::PerHost::~PerHost() {
    // Fires still waiting to join outlive this part: they must not look for it.
    for (BlockFire* f : joining) f->joining_ = false;
}

BlockFire::BlockFire(std::shared_ptr<Block> cloneBlock) : overrideBlock(std::move(cloneBlock)) {
    isFire = true;
    halfVoxSizeX = 0.51f;
    yRot = PlacementYaw::FromPlayer(-90);
    Kept().joining.push_back(this);
    joining_ = true;
}

BlockFire::~BlockFire() {
    if (joining_) std::erase(Kept().joining, this);
}

std::vector<std::shared_ptr<BlockFire>>& BlockFire::FireList() {
    PerHost& k = Kept();
    if (!k.joining.empty()) {
        // In construction order; a fire nobody owns (one on the stack) never joins.
        for (BlockFire* f : k.joining) {
            f->joining_ = false;
            if (std::shared_ptr<Block> owner = f->weak_from_this().lock())
                k.fireList.push_back(std::static_pointer_cast<BlockFire>(owner));
        }
        k.joining.clear();
    }
    return k.fireList;
}

void BlockFire::OnUpdate(float deltaTime) {
    // By position, reading the list afresh each step: new fires join at its end
    // during the pass and are advanced in it too.
    std::size_t i = 0;
    while (i < FireList().size()) {
        // Held here: a burn-out drops the cell's and the list's references.
        const std::shared_ptr<BlockFire> fire = FireList()[i];
        const bool burntOut = fire->Update(deltaTime);
        const auto& list = FireList();
        // It left the list: the same position now holds the next fire.
        if (burntOut && (i >= list.size() || list[i] != fire)) continue;
        ++i;
    }
}

bool BlockFire::Update(float deltaTime) {
    destroyCount += deltaTime;
    igniteCount += deltaTime;
    if (igniteCount >= timeTillIgnite) {
        igniteCount = 0;
        Terrain::IgniteNeighbours(worldPos, chunk.Get());
    }
    if (destroyCount < timeTillDestroyed) return false;
    // The burn-out replaces the fire in its own cell at every level. Written through
    // the placing rules in one step, a water block would land on top of the fire (the
    // fire is neither air nor a plant) and leave it burning for ever; air always
    // replaces, and water then replaces the air.
    const std::shared_ptr<Block> keepAlive = shared_from_this();
    VmVoxel::Chunk* c = chunk.Get();
    Terrain::SetBlockFromUser(worldPos, c, std::make_shared<BlockAir>(), false);
    if (kWaterHeight >= static_cast<float>(worldPos.y)) {
        auto water = std::make_shared<BlockWater>();
        water->waterHeightMod = -0.2f;
        Terrain::SetBlockFromUser(worldPos, c, std::move(water), false);
    }
    destroyCount = 0;
    return true;
}

void BlockFire::MakeFire(VmVoxel::Chunk* c, int x, int y, int z) {
    if (fireObject) return;
    SceneObject* holder = BlockModelHolder::Make(c, x, y, z, "Objects/Fire", "FIRE", yRot);
    if (!holder) return;
    chunk = c;
    fireObject = holder;
    worldPos = Terrain::GetBlockPos(holder->position());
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
    MakeFire(c, x, y, z);
    return overrideBlock ? overrideBlock->BlockData(c, x, y, z, m) : Block::BlockData(c, x, y, z, m);
}
MeshData& BlockFire::CloudData(VmVoxel::BlockGrid& cloud, int x, int y, int z, MeshData& m) {
    return overrideBlock ? overrideBlock->CloudData(cloud, x, y, z, m) : Block::CloudData(cloud, x, y, z, m);
}
std::array<Vector2, 4> BlockFire::FaceUVs(Direction d) {
    return overrideBlock ? overrideBlock->FaceUVs(d) : Block::FaceUVs(d);
}

void BlockFire::LeaveList() {
    if (joining_) {
        std::erase(Kept().joining, this);
        joining_ = false;
    }
    std::erase_if(Kept().fireList, [this](const std::shared_ptr<BlockFire>& f) { return f.get() == this; });
}

void BlockFire::OnDestroy() {
    // The list may hold the last reference to this fire.
    const std::shared_ptr<Block> keepAlive = weak_from_this().lock();
    LeaveList();
    if (SceneObject* o = fireObject.Get()) Destroy(o);
    fireObject.Reset();
    if (overrideBlock) overrideBlock->OnDestroy();
    overrideBlock.reset();
    Block::OnDestroy();
}

void BlockFire::OnChunkUnloaded() {
    const std::shared_ptr<Block> keepAlive = weak_from_this().lock();
    LeaveList();
}

bool BlockFire::SetAlight(const WorldPos& pos, VmVoxel::Chunk* c) {
    World* world = c ? c->world.Get() : nullptr;
    if (!world) return false;
    std::shared_ptr<Block> target = world->GetBlock(pos.x, pos.y, pos.z);
    if (!target || !target->IsFlammable()) return false;
    VmVoxel::Chunk* holder = world->GetChunk(pos.x, pos.y, pos.z);
    return Terrain::SetBlockFromUser(pos, holder, std::make_shared<BlockFire>(std::move(target)), false);
}

void Terrain::IgniteNeighbours(const WorldPos& pos, VmVoxel::Chunk* chunk) {
    static constexpr int kSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const auto& d : kSteps) {
        const WorldPos n{pos.x + d[0], pos.y + d[1], pos.z + d[2]};
        if (n.y <= 0 || !chunk) continue;
        World* world = chunk->world.Get();
        if (!world) continue;
        std::shared_ptr<Block> b = world->GetBlock(n.x, n.y, n.z);
        if (!b || !b->IsFlammable()) continue;
        if (Random::RangeInclusive(0, 99) > 30) continue;
        // The chunk that holds the neighbour's cell, so fire crosses chunk borders.
        Terrain::SetBlockFromUser(n, world->GetChunk(n.x, n.y, n.z), std::make_shared<BlockFire>(std::move(b)),
                                  false);
    }
}

void BlockFire::Keep(KeptFields& k) {
    Block::Keep(k);
    k.Field("overrideBlock", overrideBlock);
    k.Field("yRot", yRot);
}

}  // namespace emberloft
